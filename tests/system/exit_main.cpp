// The test programs here end as the game does: at once, without the library exit handlers. Qt Multimedia
// 6.4 tears its PulseAudio connection down in those handlers while the connection's own thread still runs,
// which now and then aborts a program whose tests have all passed.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
