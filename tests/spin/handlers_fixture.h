// The game window ready to play scripted games: payout control off unless a test sets it, credits in
// the bank, and helpers to script stops and to read back the sounds played.
#pragma once

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "spin/core/tables.h"
#include "support/game_fixture.h"

namespace tarvos::spin::testing {

// Stops of a few draws at 25 lines and a bet of 1 (win in credits, scatters and wilds in view).
inline constexpr std::array<int, 5> kLose{2, 6, 1, 1, 1};          // 0, none in view
inline constexpr std::array<int, 5> kWin29{2, 3, 1, 1, 1};         // 29, none in view
inline constexpr std::array<int, 5> kBig64{2, 3, 1, 4, 1};         // 64, above twice the stake
inline constexpr std::array<int, 5> kWild8{2, 1, 3, 1, 1};         // 8, a wild on reel 2 off every win
inline constexpr std::array<int, 5> kThreeScatters{1, 1, 1, 1, 7}; // 140: scatter, wild, scatter
inline constexpr std::array<int, 5> kFourScatters{1, 1, 1, 5, 7};  // 265: scatter, wild, wild, scatter

class SpinGame : public support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        w().profile.machinepay = 1; // every result stands and no payout draw is taken
        w().profile.bank = 10000;
        w().refreshCreditMeters();
        // Two built-in jingles may share one recording; a mark of its own tells every sound apart.
        w().sounds.load([](int n) { return QByteArray("RIFF") + QByteArray::number(n); });
        fakes.sound.clear();
    }

    // Queues the five stops of one draw.
    void stops(const std::array<int, 5> &s) {
        for (int v : s)
            fakes.random.queue.push_back(v);
    }
    void draws(std::initializer_list<int> values) { fakes.random.push(values); }

    // The numbers 101..127 of the sounds played, in order (0 for an image that is none of them).
    std::vector<int> sounds() const {
        std::vector<int> numbers;
        for (const auto &event : fakes.sound.plays()) {
            int number = 0;
            for (int n = 101; n <= 127 && number == 0; ++n)
                if (event.wav == window->sounds.buffer(n)) number = n;
            numbers.push_back(number);
        }
        return numbers;
    }

    // Runs fn once, afterMs of virtual time from now, at the first pass of events after that (inside
    // the reel animation, for instance).
    void at(int afterMs, std::function<void()> fn) {
        auto id = std::make_shared<int>(0);
        *id = fakes.clock.startTimer(afterMs, [this, id, fn] {
            fakes.clock.stopTimer(*id);
            fn();
        });
    }

    // Lets virtual time run in small steps until pred holds or maxMs have passed; true if it held.
    bool runUntil(const std::function<bool()> &pred, int maxMs) {
        for (int t = 0; t < maxMs; t += 10) {
            if (pred()) return true;
            fakes.clock.advance(10);
        }
        return pred();
    }

    // The label's text.
    static QString text(const QLabel *label) { return label->text(); }
};

} // namespace tarvos::spin::testing
