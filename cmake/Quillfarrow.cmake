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
# qf_test(<target> LABEL <label> [DEPS <targets...>] [EXCLUDE <gtest pattern>])
# Cases named by EXCLUDE are not registered (they run as ctest entries of their own).
# Parameterised cases are named by their name generators, never by a dump of the value.
function(qf_test target)
  cmake_parse_arguments(ARG "" "LABEL;EXCLUDE" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(filter "")
  if(ARG_EXCLUDE)
    set(filter TEST_FILTER "-${ARG_EXCLUDE}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    ${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QF_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
