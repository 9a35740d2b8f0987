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
    EXPECT_FALSE(winjingle(500, -1, -1, 0).applies);
    EXPECT_FALSE(winjingle(500, -1, 0, 3).applies);
}

TEST(ReelSpeeds, ASpeedWithoutARowAnimatesAsSpeedOne) {
    for (i16 speed : {i16{0}, i16{3}, i16{-5}, i16{11}, i16{32767}})
        EXPECT_EQ(reelspeedrow(speed).reelspeed, 1);
    EXPECT_EQ(framepause(reelspeedrow(7)), 2);
}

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
            if (reel > 1)
                for (std::size_t j = i; j < motion.size(); ++j)
                    EXPECT_EQ(motion[j].top[reel - 1], goal[reel - 1]);
        }
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5})) << speed;
    }
}

TEST(ReelMotion, TheFirstSweepStartsFourThousandFiftyTwipsAboveTheTarget) {
    const std::vector<ReelFrame> near = reelmotion(targets({1, 1, 1, 1, 1}), 1);
    EXPECT_EQ(near.front().top[2], -5925);
    EXPECT_EQ(near.front().top[1], -5925 + 600);
    const std::vector<ReelFrame> far = reelmotion(targets({22, 22, 22, 22, 22}), 1);
    EXPECT_EQ(far.front().top[5], -45300);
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
        EXPECT_EQ(stopsounds(c.reel, last, 0, -1), (std::array<int, 2>{125, c.landing})) << c.reel;
        EXPECT_EQ(stopsounds(c.reel, last, -1, -1), (std::array<int, 2>{0, 0})) << c.reel;
        EXPECT_EQ(stopsounds(c.reel, last, 0, 0), (std::array<int, 2>{0, 0})) << c.reel;
    }
}

} // namespace
} // namespace tarvos::spin
