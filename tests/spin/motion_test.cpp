/*
 * Tests the engine's pure functions for the spin animation and its sounds. winjingle picks a
 * jingle and an autoplay pause from the win, and reelspeedrow with framepause maps a speed to its
 * row and its pause per frame. reelmotion produces every frame of the reel-stop animation, and
 * stopsounds gives each reel's click and landing sound. The frame test rebuilds the whole
 * animation independently in replay, and the engine's paused frames and stops must match it
 * exactly.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "spin/core/engine.h"

namespace tarvos::spin {
namespace {

TEST(WinJingles, TheWinClassChoosesTheJingleAndThePause) {
    struct Case {
        i32 thiswin;
        i16 soundonoff;
        i16 sound;
        i16 autodelay;
    };
    // The table marks these boundaries: a win of 5 still gives 101 and 6 gives 102, and 600 gives
    // 113 while 601 gives 114. A win of 1000 gives 115, and 1001 and above stay at 116. With
    // soundonoff 0, wins of 0 and 500 give sound 0 and a pause of 40, while a loss with sound on
    // gives 400.
    for (const Case &c : std::vector<Case>{{0, -1, 0, 400},
                                           {1, -1, 101, 30},
                                           {5, -1, 101, 30},
                                           {6, -1, 102, 30},
                                           {50, -1, 106, 40},
                                           {600, -1, 113, 75},
                                           {601, -1, 114, 70},
                                           {1000, -1, 115, 120},
                                           {1001, -1, 116, 180},
                                           {760000, -1, 116, 180},
                                           {0, 0, 0, 40},
                                           {500, 0, 0, 40},
                                           {500, 1, 113, 75}}) {
        const Jingle j = winjingle(c.thiswin, c.soundonoff, 0, 2);
        EXPECT_TRUE(j.applies);
        EXPECT_EQ(j.sound, c.sound) << c.thiswin << " " << c.soundonoff;
        EXPECT_EQ(j.autodelay, c.autodelay) << c.thiswin << " " << c.soundonoff;
    }
}

TEST(WinJingles, AFreeGameOrAnAwardingGameSetsNothing) {
    // A third argument of -1, or a fourth of 3, makes the result not apply at all.
    EXPECT_FALSE(winjingle(500, -1, -1, 0).applies);
    EXPECT_FALSE(winjingle(500, -1, 0, 3).applies);
}

TEST(ReelSpeeds, ASpeedWithoutARowAnimatesAsSpeedOne) {
    for (i16 speed : {i16{0}, i16{3}, i16{-5}, i16{11}, i16{32767}})
        EXPECT_EQ(reelspeedrow(speed).reelspeed, 1);
    // The result for speed 7 is 2 ms per frame, the same as speed 1's 334 ms over 167 frames.
    EXPECT_EQ(framepause(reelspeedrow(7)), 2);
}

// Index 0 is left at zero so that reels are numbered 1 to 5, as ReelFrame's top is read.
std::array<i32, 6> targets(std::array<int, 5> stops) {
    std::array<i32, 6> t{};
    for (int r = 1; r <= reels; ++r)
        t[r] = reeltarget(stops[r - 1]);
    return t;
}

TEST(ReelMotion, EverySpeedTakesItsFramesAndPausesAndEndsOnTheTargets) {
    struct Case {
        i16 speed;
        int frames;
        int pausems;
    };
    const auto goal = targets({1, 22, 7, 7, 13});
    // The pause per frame follows from each row: 334/167 = 2 ms, 724/181 = 4, 1477/211 = 7,
    // 3228/269 = 12 and 3435/229 = 15.
    for (const Case &c :
         std::vector<Case>{{1, 167, 334}, {2, 181, 724}, {4, 211, 1477}, {8, 269, 3228}, {10, 229, 3435}}) {
        const std::vector<ReelFrame> motion = reelmotion(goal, c.speed);
        const auto paused =
            std::count_if(motion.begin(), motion.end(), [](const ReelFrame &f) { return f.pause; });
        EXPECT_EQ(paused, c.frames) << c.speed;
        EXPECT_EQ(paused * framepause(reelspeedrow(c.speed)), c.pausems) << c.speed;
        EXPECT_EQ(motion.back().top, goal) << c.speed;
        for (const ReelFrame &f : motion)
            for (int r = 1; r <= reels; ++r) {
                // These bounds are the extremes the animation can reach. target(22) minus the 4050
                // sweep gives -45300, and target(1) = -1875 plus the 600 offset of a stopping reel
                // gives -1275.
                EXPECT_GE(f.top[r], -45300);
                EXPECT_LE(f.top[r], -1275);
            }
    }
}

TEST(ReelMotion, ReelsStopLeftToRightEachOnItsTargetAndStayThere) {
    const auto goal = targets({5, 9, 12, 1, 22});
    for (i16 speed : {i16{1}, i16{10}}) {
        const std::vector<ReelFrame> motion = reelmotion(goal, speed);
        std::vector<int> order;
        for (std::size_t i = 0; i < motion.size(); ++i) {
            if (motion[i].stopped == 0) continue;
            const int reel = motion[i].stopped;
            order.push_back(reel);
            // The reel before has settled by the time this one stops; from then on neither moves but to
            // settle.
            if (reel > 1) {
                for (std::size_t j = i; j < motion.size(); ++j)
                    EXPECT_EQ(motion[j].top[reel - 1], goal[reel - 1]);
            }
        }
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5})) << speed;
    }
}

TEST(ReelMotion, TheFirstSweepStartsFourThousandFiftyTwipsAboveTheTarget) {
    const std::vector<ReelFrame> near = reelmotion(targets({1, 1, 1, 1, 1}), 1);
    // With stop 1 the target is -1875, so the sweep starts at -1875 - 4050. Reel 1, which stops
    // first, is drawn at p + 600.
    EXPECT_EQ(near.front().top[2], -5925);
    EXPECT_EQ(near.front().top[1], -5925 + 600);
    const std::vector<ReelFrame> far = reelmotion(targets({22, 22, 22, 22, 22}), 1);
    EXPECT_EQ(far.front().top[5], -45300);
}

// The reel-stop animation written out step by step as the game's rules state it, independently of the
// engine: the strip tops seen at every frame pause, and where each reel's stop sounds come.
struct Replayed {
    std::vector<std::array<i32, 6>> paused; // the five tops during each frame pause
    std::vector<std::array<i32, 6>> atstop; // the five tops when reel 1, 2, ... 5 has stopped
    std::vector<std::size_t> stopafter;     // the frame pauses before each stop
};

// Reel 1 always runs six sweeps, and reels 2 to 5 run sweeps sweeps each. A sweep steps p from
// 4050 below the target up to the last value not past it, with the stopping reel at p + 600 and
// the reels after it at p. While the next reel sweeps, the stopped reel settles by 20 per frame
// from target + 600 to its target, and it is set there directly if its 30 settling frames did not
// fit. After reel 5 stops, it rises 600 in 31 frames.
Replayed replay(const std::array<i32, 6> &target, int step, int sweeps) {
    Replayed out;
    std::array<i32, 6> top{};
    auto frame = [&] { out.paused.push_back(top); };
    auto stopped = [&] {
        out.atstop.push_back(top);
        out.stopafter.push_back(out.paused.size());
    };
    int offset = 0;
    for (int n = 0; n < 6; ++n)
        for (i32 p = target[1] - 4050; p <= target[1]; p += step) {
            top[1] = p + 600;
            for (int r = 2; r <= 5; ++r)
                top[r] = p;
            frame();
        }
    i32 base = target[1] + 600;
    stopped();
    for (int k = 2; k <= 5; ++k) {
        for (int n = 0; n < sweeps; ++n)
            for (i32 p = target[k] - 4050; p <= target[k]; p += step) {
                if (offset < 600) {
                    offset += 20;
                    top[k - 1] = base - offset;
                }
                top[k] = p + 600;
                for (int r = k + 1; r <= 5; ++r)
                    top[r] = p;
                frame();
            }
        // At speed 1 only 7 sweeps × 4 = 28 frames pass, so the offset reaches just 560 and the
        // reel is put on its target here. At speed 10, 3 × 11 = 33 frames are enough to settle
        // fully.
        if (offset < 600) top[k - 1] = target[k - 1];
        base = target[k] + 600;
        offset = 0;
        stopped();
    }
    for (int rise = 0; rise <= 600; rise += 20) {
        top[5] = base - rise;
        frame();
    }
    return out;
}

TEST(ReelMotion, FramesFollowTheStepByStepAlgorithmAtEverySpeed) {
    struct Case {
        i16 reelspeed;
        int step;
        int sweeps;
    };
    const std::vector<Case> table{{1, 1200, 7}, {2, 1000, 6}, {4, 800, 6}, {8, 600, 7},
                                  {10, 400, 3}, {3, 1200, 7}}; // a speed without a row runs as speed 1
    for (const auto &goal : {targets({1, 22, 7, 7, 13}), targets({22, 1, 1, 22, 1})})
        for (const Case &c : table) {
            const Replayed expected = replay(goal, c.step, c.sweeps);
            Replayed got;
            for (const ReelFrame &f : reelmotion(goal, c.reelspeed)) {
                if (f.pause) got.paused.push_back(f.top);
                if (f.stopped != 0) {
                    // Stops must come in order 1 to 5, each after as many frame pauses as replay
                    // counts.
                    EXPECT_EQ(f.stopped, int(got.atstop.size()) + 1) << c.reelspeed;
                    got.atstop.push_back(f.top);
                    got.stopafter.push_back(got.paused.size());
                }
            }
            EXPECT_EQ(got.paused, expected.paused) << "speed " << c.reelspeed;
            EXPECT_EQ(got.atstop, expected.atstop) << "speed " << c.reelspeed;
            EXPECT_EQ(got.stopafter, expected.stopafter) << "speed " << c.reelspeed;
        }
}

TEST(StopSounds, EachReelClicksAndLandsByWhatItShows) {
    struct Case {
        int reel;
        bool scatter;
        bool wild;
        i16 scattercount;
        int landing;
    };
    for (const Case &c : std::vector<Case>{{1, true, false, 1, 118},
                                           {1, false, false, 3, 0},
                                           {2, false, true, 1, 119},
                                           {3, true, false, 1, 120},
                                           {4, false, true, 1, 0},
                                           {4, false, true, 2, 121},
                                           {5, true, false, 1, 0},
                                           {5, true, false, 2, 122},
                                           {5, false, false, 4, 0}}) {
        LastGame last;
        last.scatterpos[c.reel] = c.scatter ? 1 : 0;
        last.wildpos[c.reel] = c.wild ? 1 : 0;
        last.scattercount = c.scattercount;
        // With a third argument of 0 and a fourth of -1, each reel clicks with 125 and adds a
        // landing sound. Reels 4 and 5 land only when scattercount is 2 rather than 1, and a reel
        // showing neither scatter nor wild lands with nothing.
        EXPECT_EQ(stopsounds(c.reel, last, 0, -1), (std::array<int, 2>{125, c.landing})) << c.reel;
        // A third argument of -1, or a fourth of 0, silences both sounds.
        EXPECT_EQ(stopsounds(c.reel, last, -1, -1), (std::array<int, 2>{0, 0})) << c.reel;
        EXPECT_EQ(stopsounds(c.reel, last, 0, 0), (std::array<int, 2>{0, 0})) << c.reel;
    }
}

} // namespace
} // namespace tarvos::spin
