// How a tool answers a request for its usage: on standard output, ending with status 0.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvos::bench {

// Prints usage and ends the tool when its command line holds --help; returns otherwise.
inline void answerHelp(int argc, char **argv, const char *usage) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
}

} // namespace tarvos::bench
