#include "support/virtual_clock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvos::support {

VirtualClock::VirtualClock(std::int64_t startMs, int passCostMs) : now_(startMs), passCostMs_(passCostMs) {}

void VirtualClock::sleep(int ms) {
    if (ms > 0) now_ += ms;
}

void VirtualClock::post(std::function<void()> fn) {
    if (fn) posts_.push_back(std::move(fn));
}

int VirtualClock::startTimer(int intervalMs, std::function<void()> tick) {
    const int id = nextId_++;
    // An interval below 1 ms would let advance() spin forever at one instant.
    const int interval = std::max(intervalMs, 1);
    timers_.emplace(
        id, Scheduled{interval, now_ + interval, std::make_shared<std::function<void()>>(std::move(tick))});
    return id;
}

void VirtualClock::stopTimer(int id) {
    timers_.erase(id);
}

std::int64_t VirtualClock::nextDueMs() const {
    std::int64_t due = -1;
    for (const auto &[id, t] : timers_) {
        if (!t.running && (due < 0 || t.dueMs < due)) due = t.dueMs;
    }
    return due;
}

int VirtualClock::earliestDue(std::int64_t limit) const {
    int best = 0;
    std::int64_t bestDue = 0;
    for (const auto &[id, t] : timers_) {
        if (t.running || t.dueMs > limit) continue;
        if (best == 0 || t.dueMs < bestDue) { // map order: ties keep the timer started first
            best = id;
            bestDue = t.dueMs;
        }
    }
    return best;
}

void VirtualClock::fire(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Scheduled &t = it->second;
    const std::int64_t start = now_;
    // As a real timer does: the next tick keeps the phase, and one that is already overdue when this
    // tick starts is pushed a whole interval past the start rather than delivered twice.
    t.dueMs += t.intervalMs;
    if (t.dueMs < start) t.dueMs = start + t.intervalMs;
    t.running = true;
    const auto tick = t.tick;
    struct Done {
        VirtualClock &clock;
        int id;
        ~Done() {
            // The timer may have been stopped (and its entry erased) inside its own tick.
            auto found = clock.timers_.find(id);
            if (found != clock.timers_.end()) found->second.running = false;
        }
    } done{*this, id};
    if (*tick) (*tick)();
}

void VirtualClock::runPosts(std::size_t count) {
    for (std::size_t i = 0; i < count && !posts_.empty(); ++i) {
        auto fn = std::move(posts_.front());
        posts_.pop_front();
        fn();
    }
}

void VirtualClock::doEvents() {
    if (passCostMs_ > 0) now_ += passCostMs_;
    // Calls queued while this pass runs wait for the next pass, as in the real event loop.
    runPosts(posts_.size());
    std::vector<int> due;
    for (const auto &[id, t] : timers_) {
        if (!t.running && t.dueMs <= now_) due.push_back(id);
    }
    std::stable_sort(due.begin(), due.end(),
                     [this](int a, int b) { return timers_.at(a).dueMs < timers_.at(b).dueMs; });
    for (int id : due) {
        auto it = timers_.find(id);
        // A tick run earlier in this pass may have stopped this timer or be the one still running.
        if (it == timers_.end() || it->second.running || it->second.dueMs > now_) continue;
        fire(id);
    }
}

void VirtualClock::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(ms, 0);
    for (;;) {
        runPending();
        const int id = earliestDue(target);
        if (id == 0) break;
        now_ = std::max(now_, timers_.at(id).dueMs);
        fire(id);
    }
    runPending();
    now_ = std::max(now_, target);
}

void VirtualClock::runPending() {
    while (!posts_.empty())
        runPosts(1);
}

} // namespace tarvos::support
