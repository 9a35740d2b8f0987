// The reel-stop animation on the game window, its stop and landing sounds, and the jingle with the
// autoplay pause that follow it.
#include <algorithm>
#include <gtest/gtest.h>

#include "handlers_fixture.h"
#include "spin/core/engine.h"

namespace tarvos::spin::testing {
namespace {

class ReelAnimation : public SpinGame {
protected:
    // A frame as the window showed it: the virtual time of the pass of events that drew it, and where
    // the strips stood.
    struct Shown {
        std::int64_t ms;
        std::array<i32, reels + 1> top;
    };

    // The frames with a pause of the animation to the stops at reelspeed, in order: the ones the window
    // must show, each in a pass of events of its own.
    static std::vector<ReelFrame> framesToShow(const std::array<int, 5> &s, i16 reelspeed) {
        std::array<i32, reels + 1> targets{};
        for (int n = 1; n <= reels; ++n)
            targets[n] = reeltarget(s[n - 1]);
        std::vector<ReelFrame> shown;
        for (const ReelFrame &f : reelmotion(targets, reelspeed))
            if (f.pause) shown.push_back(f);
        return shown;
    }

    // For each reel in turn, the frame among framesToShow after which its stop sound comes.
    static std::vector<std::size_t> stopFrames(const std::array<int, 5> &s, i16 reelspeed) {
        std::array<i32, reels + 1> targets{};
        for (int n = 1; n <= reels; ++n)
            targets[n] = reeltarget(s[n - 1]);
        std::vector<std::size_t> stops;
        std::size_t shown = 0;
        for (const ReelFrame &f : reelmotion(targets, reelspeed)) {
            if (f.pause) ++shown;
            if (f.stopped != 0) stops.push_back(shown - 1);
        }
        return stops;
    }

    // Plays a game to the stops at reelspeed and returns every pass of events of its reel animation,
    // from the pass that showed its first frame: one per frame shown. inPass runs in each of these
    // passes after it is recorded, with its number from 0 (a slow paint, say).
    std::vector<Shown> playAndWatch(const std::array<int, 5> &s, i16 reelspeed,
                                    const std::function<void(std::size_t)> &inPass = {}) {
        const std::vector<ReelFrame> expected = framesToShow(s, reelspeed);
        w().profile.reelspeed = reelspeed;
        stops(s);
        std::vector<Shown> passes;
        bool watching = true;
        std::function<void()> watch = [&] {
            // The passes before the animation show the strips where the last game left them.
            if (!passes.empty() || sameTops(w().reeltop, expected.front().top))
                passes.push_back({fakes.clock.nowMs(), w().reeltop});
            if (inPass && !passes.empty()) inPass(passes.size() - 1);
            if (watching) fakes.clock.post(watch); // a posted call runs in the next pass
        };
        fakes.clock.post(watch);
        w().play[1]->press();
        watching = false;
        fakes.clock.runPending();
        if (passes.size() > expected.size()) passes.resize(expected.size());
        return passes;
    }

    static bool sameTops(const std::array<i32, reels + 1> &a, const std::array<i32, reels + 1> &b) {
        return std::equal(a.begin() + 1, a.end(), b.begin() + 1);
    }

    // Every frame shown, none skipped and none twice, in order.
    static void expectEveryFrame(const std::vector<Shown> &shown, const std::vector<ReelFrame> &expected) {
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t k = 0; k < shown.size(); ++k)
            ASSERT_TRUE(sameTops(shown[k].top, expected[k].top)) << "frame " << k;
    }
};

struct SpeedCase {
    i16 reelspeed;
    int pausesms; // the frame pauses of the whole animation
};

TEST_F(ReelAnimation, EverySpeedEndsEachStripExactlyAtItsTarget) {
    // Passes of events take no virtual time here, so a game lasts exactly its frame pauses.
    fakes.clock.setPassCostMs(0);
    const SpeedCase cases[] = {{1, 334}, {2, 724}, {4, 1477}, {8, 3228}, {10, 3435},
                               {0, 334}, {3, 334}, {-7, 334}}; // 0 becomes 1; no row animates as 1
    const std::array<int, 5> second{22, 1, 22, 1, 12};
    for (const SpeedCase &c : cases) {
        for (const auto &target : {kLose, second}) {
            w().profile.reelspeed = c.reelspeed;
            stops(target);
            const auto start = fakes.clock.nowMs();
            w().play[1]->press();
            EXPECT_EQ(fakes.clock.nowMs() - start, c.pausesms) << c.reelspeed;
            for (int n = 1; n <= 5; ++n) {
                EXPECT_EQ(w().reeltarget[n], -1875 * target[n - 1]) << c.reelspeed << " reel " << n;
                EXPECT_EQ(w().reeltop[n], w().reeltarget[n]) << c.reelspeed << " reel " << n;
                EXPECT_EQ(w().reel(n)->y() * 15, w().reeltarget[n]) << c.reelspeed << " reel " << n;
                EXPECT_EQ(w().reel(n)->x(), 0);
            }
        }
    }
    EXPECT_EQ(w().profile.reelspeed, -7); // only 0 is replaced
}

TEST_F(ReelAnimation, TheStripsTurnInsideTheirWindowsWhileTheReelsSpin) {
    stops({22, 22, 22, 22, 22});
    std::array<int, 6> seen{};
    at(20, [&] {
        for (int n = 1; n <= 5; ++n)
            seen[n] = w().reeltop[n];
    });
    w().play[1]->press();
    for (int n = 1; n <= 5; ++n) {
        // A sweep runs from 4050 twips above reel 1's target; the strip still covers its window.
        EXPECT_LE(seen[n], -41250 + 600) << n;
        EXPECT_GE(seen[n], -45300) << n;
    }
}

// A pass of events costs virtual time here, as drawing a frame does on a real display. The frames are
// paced from the first one on screen: the second is drawn a pause after it, and each later one at the
// sum of the pauses before it; where the passes take longer than a pause, the frames follow one another
// without any pause at all.
TEST_F(ReelAnimation, EachFrameIsShownAtTheSumOfThePausesBeforeIt) {
    struct Case {
        i16 reelspeed;
        int passcostms;
        int spacingms; // between one frame shown and the next, from the second frame on
    };
    const Case cases[] = {{1, 1, 2},    {2, 1, 4}, {4, 1, 7}, {8, 1, 12}, {10, 1, 15},
                          {10, 14, 15}, {1, 3, 3}, {4, 9, 9}, {8, 30, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "speed " << c.reelspeed << ", passes of " << c.passcostms << " ms");
        fakes.clock.setPassCostMs(c.passcostms);
        const int pause = framepause(reelspeedrow(c.reelspeed));
        const std::vector<Shown> shown = playAndWatch(kLose, c.reelspeed);
        expectEveryFrame(shown, framesToShow(kLose, c.reelspeed));
        // The pass that draws the second frame starts a pause after the first is on screen.
        for (std::size_t k = 1; k < shown.size(); ++k)
            ASSERT_EQ(shown[k].ms - shown.front().ms,
                      pause + c.passcostms + static_cast<std::int64_t>(k - 1) * c.spacingms)
                << "frame " << k;
    }
}

// The first frame repaints the reel windows whole, which may take longer than a pause: the frames after
// it are paced from when it is on screen, each shown as long as in any other game, and the animation
// ends that much later.
TEST_F(ReelAnimation, AFirstFrameDrawnLateHoldsUpNoFrameAfterIt) {
    constexpr int kFirstDrawMs = 12;
    fakes.clock.setPassCostMs(1);
    for (i16 speed : {i16{1}, i16{4}, i16{10}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << speed);
        const std::vector<Shown> steady = playAndWatch(kWin29, speed);
        const std::vector<Shown> shown = playAndWatch(kWin29, speed, [&](std::size_t frame) {
            if (frame == 0) fakes.clock.sleep(kFirstDrawMs);
        });
        expectEveryFrame(shown, framesToShow(kWin29, speed));
        ASSERT_EQ(steady.size(), shown.size());
        for (std::size_t k = 1; k < shown.size(); ++k)
            ASSERT_EQ(shown[k].ms - shown[k - 1].ms,
                      steady[k].ms - steady[k - 1].ms + (k == 1 ? kFirstDrawMs : 0))
                << "frame " << k;
    }
}

// A hold-up in the middle of the animation (the process stopped, the machine busy for a while): the
// frame is drawn when it can be, and the frames after it make up the time, each at its deadline or half
// a pause after the one before, whichever is later. Every frame stays on screen, the reel stops stay
// apart, and the animation ends at most the hold-up late, on time where there are frames enough to make
// it up.
TEST_F(ReelAnimation, AfterAHoldUpTheFramesMakeUpTheTimeByHalfAPauseAtMost) {
    constexpr int kHoldMs = 300;
    // Passes of events take no time here: without the half pauses, the frames due within the hold-up
    // would all be drawn at one instant.
    fakes.clock.setPassCostMs(0);
    struct Case {
        i16 reelspeed;
        int latems; // how late the animation ends
    };
    // At the fastest speeds the frames after the hold-up are too few to make up for all of it.
    const Case cases[] = {{1, 216}, {2, 118}, {4, 0}, {8, 0}, {10, 0}};
    for (const auto &[speed, latems] : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << speed);
        const int pause = framepause(reelspeedrow(speed));
        const int half = (pause + 1) / 2; // on this clock's whole milliseconds
        const std::vector<ReelFrame> expected = framesToShow(kWin29, speed);
        const std::size_t held = expected.size() / 2;
        const std::vector<Shown> shown = playAndWatch(kWin29, speed, [&](std::size_t frame) {
            if (frame == held) fakes.clock.sleep(kHoldMs);
        });
        expectEveryFrame(shown, expected);
        const std::int64_t start = shown.front().ms;
        for (std::size_t k = 1; k < shown.size(); ++k) {
            const std::int64_t onTime = start + static_cast<std::int64_t>(k) * pause;
            const std::int64_t soonest = k == held + 1 ? shown[held].ms + kHoldMs : shown[k - 1].ms + half;
            ASSERT_EQ(shown[k].ms, std::max(onTime, soonest)) << "frame " << k;
        }
        const std::int64_t onTimeEnd = start + static_cast<std::int64_t>(shown.size() - 1) * pause;
        EXPECT_EQ(shown.back().ms - onTimeEnd, latems);
        // Each reel's stop sound comes right after the frame it stops on; those after the hold-up are
        // at least half as far apart as on time.
        const std::vector<std::size_t> stopsAt = stopFrames(kWin29, speed);
        ASSERT_EQ(stopsAt.size(), 5u);
        for (std::size_t r = 1; r < stopsAt.size(); ++r)
            EXPECT_GE(2 * (shown[stopsAt[r]].ms - shown[stopsAt[r - 1]].ms),
                      static_cast<std::int64_t>(stopsAt[r] - stopsAt[r - 1]) * pause)
                << "reel " << r << " and reel " << r + 1;
    }
}

struct StopSoundCase {
    const char *what;
    std::array<int, 5> stops;
    std::vector<int> sounds; // every sound of the game at 25 lines and a bet of 1, the jingle last
};

TEST_F(ReelAnimation, EachStopClicksAndAScatterOrWildLandsByTheTable) {
    w().profile.soundonoff = -1;
    const StopSoundCase cases[] = {
        {"a wild on reel 2 alone", {2, 1, 1, 1, 1}, {125, 125, 119, 125, 125, 125, 106}},
        {"a wild on reel 4 alone", {2, 3, 1, 9, 1}, {125, 125, 125, 125, 125, 105}},
        {"scatters on reels 1 and 5", {1, 3, 1, 1, 7}, {125, 118, 125, 125, 125, 125, 122, 104}},
        {"a scatter on reel 5 alone", {2, 3, 1, 1, 7}, {125, 125, 125, 125, 125, 104}},
        {"a scatter on reel 3 and a wild on reel 4",
         {2, 3, 12, 9, 1},
         {125, 125, 125, 120, 125, 121, 125, 105}},
    };
    for (const StopSoundCase &c : cases) {
        fakes.sound.clear();
        stops(c.stops);
        w().play[1]->press();
        EXPECT_EQ(sounds(), c.sounds) << c.what;
    }
}

TEST_F(ReelAnimation, WithTheSoundOffTheReelsStopInSilence) {
    w().profile.soundonoff = 0;
    stops({1, 3, 1, 1, 7});
    w().play[1]->press();
    EXPECT_TRUE(fakes.sound.plays().empty());
}

struct JingleCase {
    std::array<int, 5> stops;
    i16 lines, bet;
    i32 win;
    int jingle; // 0 for none
    i16 autodelay;
};

class WinJingles : public SpinGame {
protected:
    // Plays one paid game and returns the jingles 101 to 116 it sounded.
    std::vector<int> playAndListen(const JingleCase &c) {
        fakes.sound.clear();
        w().stake.linesplayed = c.lines;
        stops(c.stops);
        w().play[betbutton(c.bet)]->press();
        std::vector<int> jingles;
        for (int n : sounds())
            if (n >= 101 && n <= 116) jingles.push_back(n);
        return jingles;
    }
};

TEST_F(WinJingles, TheWinClassPicksTheJingleAndThePause) {
    w().profile.soundonoff = -1;
    const JingleCase cases[] = {
        {{2, 6, 1, 1, 1}, 25, 1, 0, 0, 400},         {{1, 1, 1, 1, 1}, 1, 5, 5, 101, 30},
        {{1, 1, 5, 1, 1}, 1, 1, 6, 102, 30},         {{1, 1, 1, 1, 1}, 5, 2, 40, 105, 30},
        {{2, 1, 2, 1, 7}, 25, 1, 41, 106, 40},       {{1, 1, 4, 16, 1}, 25, 10, 450, 112, 40},
        {{3, 1, 1, 10, 3}, 15, 2, 452, 113, 75},     {{1, 1, 1, 1, 1}, 15, 20, 600, 113, 75},
        {{21, 1, 16, 17, 1}, 1, 1, 601, 114, 70},    {{1, 1, 1, 3, 2}, 25, 10, 750, 114, 70},
        {{8, 2, 14, 8, 3}, 25, 3, 753, 115, 120},    {{1, 1, 1, 3, 1}, 25, 5, 1000, 115, 120},
        {{3, 1, 10, 14, 22}, 25, 3, 1002, 116, 180},
    };
    for (const JingleCase &c : cases) {
        const auto jingles = playAndListen(c);
        ASSERT_EQ(w().game.thiswin, c.win);
        EXPECT_EQ(jingles, c.jingle ? std::vector<int>{c.jingle} : std::vector<int>{}) << c.win;
        EXPECT_EQ(w().autoplay.autodelay, c.autodelay) << c.win;
    }
}

TEST_F(WinJingles, WithTheSoundOffEveryGamePausesFortyTicks) {
    w().profile.soundonoff = 0;
    for (const JingleCase &c :
         {JingleCase{{2, 6, 1, 1, 1}, 25, 1, 0, 0, 40}, JingleCase{{1, 1, 1, 3, 1}, 25, 5, 1000, 0, 40}}) {
        w().autoplay.autodelay = 7;
        EXPECT_TRUE(playAndListen(c).empty());
        EXPECT_EQ(w().autoplay.autodelay, 40) << c.win;
    }
}

TEST_F(WinJingles, AnAwardingGameKeepsThePauseAndTurnsItsScatters) {
    w().profile.soundonoff = -1;
    w().autoplay.autodelay = 7;
    stops(kThreeScatters);
    draws({2});
    w().play[1]->press();
    EXPECT_EQ(w().autoplay.autodelay, 7);
    EXPECT_EQ(sounds(), (std::vector<int>{125, 118, 125, 119, 125, 125, 125, 122, 123, 127}));
    EXPECT_TRUE(w().Timerscatters.isEnabled());
    EXPECT_TRUE(w().timerwild.isEnabled());
}

} // namespace
} // namespace tarvos::spin::testing
