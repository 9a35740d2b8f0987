// The started game window with helpers to set up a game's result and step the virtual clock tick by
// tick.
#pragma once

#include <gtest/gtest.h>
#include <initializer_list>

#include "support/game_fixture.h"

namespace tarvos::support {

class DisplayFixture : public GameFixture {
protected:
    VirtualClock &clock() { return fakes.clock; }

    // Runs the virtual clock up to the next due tick of any running timer, and that tick.
    void nextTick() {
        const auto due = clock().nextDueMs();
        ASSERT_GE(due, 0) << "no timer runs";
        clock().advance(due - clock().nowMs());
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            nextTick();
    }

    // Line `line` won with `match` symbols, as the evaluation records it.
    void won(int line, int match) {
        w().game.winline[line] = static_cast<i16>(line);
        w().game.linematch[line] = static_cast<i16>(match);
    }
    // The flash as checkwins starts it after a game: the marker loop left lineindex at 27.
    void startFlash() {
        w().game.currentline = static_cast<i16>(w().stake.linesplayed + 1);
        w().lineindex = 27;
        w().tmrlineflash.start();
    }

    bool box(int cell) { return shown(w().flasher[cell]); }
    bool marker(int n) { return shown(w().lin[n]); }
    bool segment(int i) { return w().Lineflash[i]->isVisible(); }
};

} // namespace tarvos::support
