// The test programs here end as the game does: at once, without the library exit handlers, so that
// what runs on threads of its own (the sound output's connection) is never torn down on the way out.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
