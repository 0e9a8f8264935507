# One library per folder: every .cpp in the folder is part of it.
# qf_library(<target> [DEPS <targets...>])
function(qf_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  qf_add_library(${target} "${sources}" ${ARG_DEPS})
endfunction()

# A static library of the given sources; an interface library while it has none.
function(qf_add_library target sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# One test program per tests/ folder, its cases found by ctest at test time.
# qf_test(<target> LABEL <label> [DEPS <targets...>] [EXCLUDE <gtest pattern>] [SUITES <suites...>])
# Cases named by EXCLUDE are not registered (they run as ctest entries of their own).
# Each suite named in SUITES is one ctest entry, "<suite>.*", all its cases in one process:
# they share its start-up, its warm caches and a fixture's scene made once for the suite
# (SetUpTestSuite). gtest's output under the entry names each case that fails.
# Parameterised cases are named by their name generators, never by a dump of the value.
function(qf_test target)
  cmake_parse_arguments(ARG "" "LABEL;EXCLUDE" "DEPS;SUITES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(skipped "")
  if(ARG_EXCLUDE)
    list(APPEND skipped "${ARG_EXCLUDE}")
  endif()
  foreach(suite IN LISTS ARG_SUITES)
    list(APPEND skipped "${suite}.*")
    add_test(NAME "${suite}.*" COMMAND ${target} "--gtest_filter=${suite}.*"
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # A renamed or mistyped suite would otherwise run nothing and pass.
    set_tests_properties("${suite}.*" PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QF_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                         FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
  endforeach()
  set(filter "")
  if(skipped)
    list(JOIN skipped ":" skipped)
    set(filter TEST_FILTER "-${skipped}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    ${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QF_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
