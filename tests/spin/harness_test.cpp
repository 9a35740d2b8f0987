/*
 * Checks the simulator's command-line front end in two ways. runwith calls run in-process with
 * string streams for input, output and errors, while runprogram pipes the input through printf
 * into the built program and keeps only its standard output and exit code. The eval test compares
 * exact JSON lines, and the play test checks that one seed repeats and that the summary numbers
 * relate as they should. The refusal tests require both a non-zero status and a message on the
 * error stream.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "sim.h"

namespace tarvos::sim {
namespace {

struct Ran {
    int status;
    std::string out;
    std::string err;
};

Ran runwith(std::vector<std::string> args, const std::string &input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = run(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Runs the built program itself through the shell.
Ran runprogram(const std::string &arguments, const std::string &input) {
    // The input sits inside single quotes for printf, so escape sequences in it, such as the
    // backslash-n in twolines, become newlines only in the shell. Standard error is sent to
    // /dev/null, which is why err stays empty here.
    const std::string command = "printf '" + input + "' | " TARVOS_SIM_PATH " " + arguments + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, {}, {}};
    std::string out;
    std::array<char, 4096> buffer;
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A run ended by a signal, not a normal exit, reports -1, the same as a failed popen.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, {}};
}

// Each line holds seven whole numbers, and the first five come back as the stops. The doubled
// backslash keeps the escape intact for printf to expand.
const std::string twolines = "1 2 3 4 5 1 1\\n10 1 3 7 3 1 25\\n";
const std::string twolinesout = "{\"stops\":[1,2,3,4,5],\"thiswin\":1,\"scattercount\":2,"
                                "\"winline\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
                                "\"linematch\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
                                "\"scatterpos\":[1,0,0,0,0],\"wildpos\":[0,6,0,0,0]}\n"
                                "{\"stops\":[10,1,3,7,3],\"thiswin\":139,\"scattercount\":3,"
                                "\"winline\":[1,0,0,0,0,0,0,8,0,10,11,0,0,0,15,0,0,0,0,20,0,22,0,0,0],"
                                "\"linematch\":[2,0,0,0,0,0,0,2,0,2,2,0,0,0,2,0,0,0,0,2,0,2,0,0,0],"
                                "\"scatterpos\":[3,0,0,12,0],\"wildpos\":[0,5,0,0,0]}\n";

TEST(Harness, EvalPrintsOneJsonObjectPerLineOfStops) {
    const Ran ran = runprogram("eval", twolines);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, twolinesout);
}

TEST(Harness, PlayWithOneSeedGivesTheSameOutputTwice) {
    const std::string options = "play --games 2000 --seed 42 --machinepay 4 --lines 25 --bet 2";
    const Ran first = runprogram(options, "");
    const Ran second = runprogram(options, "");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    // The exact shape: keys in this order, whole numbers, the wager of 2000 games at 2 x 25, rtp = total /
    // wager.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first.out, m,
                                 std::regex(R"(\{"games":2000,"draws":(\d+),"wager":100000,"total":(\d+),)"
                                            R"("rtp":(\d+\.\d+),"awards":(\d+),"freegames":(\d+)\}\n)")))
        << first.out;
    // The checks ask for at least one draw per paid game and per free game, and for at least ten
    // free games per award, not for exact counts.
    EXPECT_GE(std::stoll(m[1]), 2000 + std::stoll(m[5]));
    // The rtp must be total / wager, so the value printed cannot be checked on its own.
    EXPECT_NEAR(std::stod(m[3]), std::stod(m[2]) / 100000.0, 1e-6);
    EXPECT_GE(std::stoll(m[5]), 10 * std::stoll(m[4]));
    // Another seed, run in-process and without --lines, must change the output.
    EXPECT_NE(runwith({"play", "--games", "2000", "--seed", "43", "--machinepay", "4", "--bet", "2"}).out,
              first.out);
}

TEST(Harness, BadInputIsRefusedWithAMessage) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> table{
        {{"eval"}, "1 2 3 4 5 1\n"},
        {{"eval"}, "1 2 3 4 x 1 1\n"},
        {{"eval"}, "0 2 3 4 5 1 1\n"},
        {{"eval"}, "1 2 3 4 23 1 1\n"},
        {{"eval"}, "1 2 3 4 5 4 1\n"},
        {{"eval"}, "1 2 3 4 5 1 26\n"},
        {{"eval", "--x"}, ""},
        {{"play", "--games"}, ""},
        {{"play", "--games", "-1"}, ""},
        {{"play", "--bet", "7"}, ""},
        {{"play", "--lines", "0"}, ""},
        {{"play", "--machinepay", "40000"}, ""},
        {{"play", "--seed", "abc"}, ""},
        {{"play", "--speed", "1"}, ""},
        {{"spin"}, ""},
        {{}, ""},
    };
    // Each row must fail with a non-zero status and give a reason on the error stream; the input
    // is printed on failure to tell the rows apart.
    for (const auto &[args, input] : table) {
        const Ran ran = runwith(args, input);
        EXPECT_NE(ran.status, 0) << input;
        EXPECT_FALSE(ran.err.empty()) << input;
    }
}

TEST(Harness, BlankLinesAreSkippedAndABadLineStopsAfterTheGoodOnes) {
    const Ran ran = runwith({"eval"}, "\n1 2 3 4 5 1 1\n  \n1 2 3\n1 2 3 4 5 1 1\n");
    EXPECT_NE(ran.status, 0);
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 1);
    EXPECT_NE(ran.err.find("line 4"), std::string::npos) << ran.err;
}

} // namespace
} // namespace tarvos::sim
