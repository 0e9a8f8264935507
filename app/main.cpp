/*
 * Turns the command line into options, answers bad usage, help and version requests itself, and
 * otherwise hands the options to runGame, whose result becomes the exit status.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "platform/AssetRoot.h"
#include "platform/BuildInfo.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    qf::app::ParseResult parsed = qf::app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quillfarrow: %s\n\n%s", parsed.error.c_str(), qf::app::usage().c_str());
        // Status 2 marks a bad command line, apart from the 1 returned for an exception below.
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(qf::app::usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        // The assets line tells a packager which install the program found.
        std::printf("quillfarrow %s\nassets: %s\n", qf::BuildInfo::version(), qf::AssetRoot::get().c_str());
        return 0;
    }
    // Parsing and the version printout run outside this try, so exceptions from them are not
    // caught here.
    try {
        return qf::app::runGame(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillfarrow: %s\n", e.what());
        return 1;
    }
}
