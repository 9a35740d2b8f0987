// A random source that answers from a script, for golden draws of the engine. The engine's tests link only
// the rules library, so they keep this small twin of the test-support library's scripted source.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "platform/random.h"

namespace tarvos::spin::testing {

class Script final : public platform::Random {
public:
    Script(std::initializer_list<int> values = {}) : values(values) {}

    int draw(int n) override {
        asked.push_back(n);
        if (values.empty()) throw std::logic_error("the script ran out of draws");
        const int v = values.front();
        values.pop_front();
        // A scripted answer the real source could never give would test a game that cannot happen.
        if (v < 1 || v > n) throw std::logic_error("a scripted draw lies outside 1..n");
        return v;
    }

    void push(std::initializer_list<int> more) { values.insert(values.end(), more); }

    std::deque<int> values; // answers still to give
    std::vector<int> asked; // the n of every draw, in order
};

} // namespace tarvos::spin::testing
