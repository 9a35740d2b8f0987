/*
 * Drives the game's exit paths and checks the exact order of their side effects: the close box
 * through queryUnload, the exit menu through mnuexitClick, a session-end save, and the loss of the
 * display. Journal wrappers sit between the Tarvos window and FakeServices. They append an entry
 * for settings writes, flushes, sound starts, play-outs, display restores, event passes and timer
 * stops, then forward each call. The fixture starts every game timer, names each one for the
 * journal and makes Timerrespin record its tick. It advances the fake clock so that tick lands in
 * the first event pass, then clears the journal. Each exit is expected to leave by throwing
 * ProgramEnded.
 */
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace tarvos {
namespace {

using support::FakeServices;
using support::ProgramEnded;

// Services that write one journal of what the game asked, in order, and pass every call on to the fakes.
struct Journal {
    // All four wrappers share this one list, so their entries interleave in call order.
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
};

// Reads pass straight through without a journal entry; only writes and flushes are recorded, as
// "write <section> <key>" and "flush".
class JournalSettings final : public platform::SettingsStore {
public:
    JournalSettings(platform::SettingsStore &inner, Journal &journal) : inner_(inner), journal_(journal) {}
    QString value(const QString &a, const QString &s, const QString &k) const override {
        return inner_.value(a, s, k);
    }
    void setValue(const QString &a, const QString &s, const QString &k, const QString &t) override {
        journal_.add("write " + s.toStdString() + " " + k.toStdString());
        inner_.setValue(a, s, k, t);
    }
    // A key saved as it was is journalled as a write too: these tests follow the order of the steps.
    void setValueIfMissing(const QString &a, const QString &s, const QString &k, const QString &t) override {
        journal_.add("write " + s.toStdString() + " " + k.toStdString());
        inner_.setValueIfMissing(a, s, k, t);
    }
    // The Flush argument is forwarded as given, so the fake can still count which flushes came
    // from the close.
    bool flush(platform::Flush when) override {
        journal_.add("flush");
        return inner_.flush(when);
    }

private:
    platform::SettingsStore &inner_;
    Journal &journal_;
};

// stop is not journalled, so only sound starts and the final play-out appear.
class JournalSound final : public platform::SoundPlayer {
public:
    JournalSound(platform::SoundPlayer &inner, Journal &journal) : inner_(inner), journal_(journal) {}
    void play(const QByteArray &wav, bool loop) override {
        journal_.add("sound");
        inner_.play(wav, loop);
    }
    void stop() override { inner_.stop(); }
    // onPlayOut runs before the inner play-out, so a test can look at the window while the game
    // waits for its last sound.
    void playOut() override {
        journal_.add("play out");
        if (onPlayOut) onPlayOut();
        inner_.playOut();
    }
    std::function<void()> onPlayOut; // runs as the game waits for its sound to be heard

private:
    platform::SoundPlayer &inner_;
    Journal &journal_;
};

// Only restoreDesktopMode is journalled; mode changes pass through silently.
class JournalDisplay final : public platform::DisplayModes {
public:
    JournalDisplay(platform::DisplayModes &inner, Journal &journal) : inner_(inner), journal_(journal) {}
    void change(int w, int h) override { inner_.change(w, h); }
    void restoreDesktopMode() override {
        journal_.add("restore display");
        inner_.restoreDesktopMode();
    }

private:
    platform::DisplayModes &inner_;
    Journal &journal_;
};

// Only event passes and timer stops are journalled. A stop takes its name from names_, which
// startTimer fills from nextName at the moment each timer starts.
class JournalClock final : public platform::Clock {
public:
    JournalClock(platform::Clock &inner, Journal &journal) : inner_(inner), journal_(journal) {}
    std::int64_t nowMs() const override { return inner_.nowMs(); }
    void sleep(int ms) override { inner_.sleep(ms); }
    void doEvents() override {
        journal_.add("events");
        inner_.doEvents();
    }
    void post(std::function<void()> fn) override { inner_.post(std::move(fn)); }
    // Files the id returned by the inner clock under the current nextName, so the caller must set
    // nextName before each start.
    int startTimer(int interval, std::function<void()> tick) override {
        const int id = inner_.startTimer(interval, std::move(tick));
        names_[id] = nextName;
        return id;
    }
    void stopTimer(int id) override {
        journal_.add("stop " + names_[id]);
        inner_.stopTimer(id);
    }
    std::string nextName; // the name the next started timer is journalled under

private:
    platform::Clock &inner_;
    Journal &journal_;
    std::map<int, std::string> names_;
};

// Member order matters: fakes and journal are declared before the wrappers that hold references to
// them, and services before window. Everything the window uses is therefore built first and
// destroyed after it.
class Shutdown : public ::testing::Test {
protected:
    Shutdown() {
        support::ensureApplication();
        // Journals the end of the program, so tests can check that it comes last and only once.
        fakes.lifetime.onEnd = [this] { journal.add("end"); };
        window = std::make_unique<Tarvos>(services);
        // load is the game's start-up, and every test here builds on a successful one.
        EXPECT_TRUE(window->load());
        // Every timer runs, as in the middle of a game; each is journalled under its name when stopped.
        const std::pair<platform::Timer *, const char *> timers[] = {
            {&window->tmrlineflash, "tmrlineflash"},
            {&window->Timerscatters, "Timerscatters"},
            {&window->Timer4, "Timer4"},
            {&window->timerwild, "timerwild"},
            {&window->tmrautospin, "tmrautospin"},
            {&window->Timerwincounter, "Timerwincounter"},
            {&window->tmrcounttimes, "tmrcounttimes"},
            {&window->Timerrespin, "Timerrespin"}};
        // nextName is set just before each start, so JournalClock files that timer's id under its
        // name.
        for (const auto &[timer, name] : timers) {
            clock.nextName = name;
            timer->start();
        }
        // With its tick replaced, Timerrespin's run shows up in the journal as a single entry.
        window->Timerrespin.setOnTick([this] { journal.add("Timerrespin tick"); });
        // Timerrespin's interval is 200, so advancing the fake clock by 200 makes it due.
        fakes.clock.sleep(200); // Timerrespin is due at the next pass
        // Drops the start-up's entries so each journal begins with the exit itself.
        journal.entries.clear();
    }

    // The eleven writes one full profile save makes, in profilestore's key order, for the given
    // section.
    std::vector<std::string> profileWrites(const std::string &section) const {
        std::vector<std::string> writes;
        for (const char *key : {"howmanyspins", "soundonoff", "machinepay", "winroll", "reelspeed",
                                "amountinvested", "wager", "total", "bank", "games", "currentplayer"})
            writes.push_back("write " + section + " " + key);
        return writes;
    }

    FakeServices fakes;
    Journal journal;
    JournalClock clock{fakes.clock, journal};
    JournalSettings settings{fakes.settings, journal};
    JournalSound sound{fakes.sound, journal};
    JournalDisplay display{fakes.display, journal};
    platform::Services services{clock,          settings,     sound,       display,       fakes.screen,
                                fakes.messages, fakes.random, fakes.shell, fakes.lifetime};
    std::unique_ptr<Tarvos> window;
};

// Joins the expected pieces of a journal in order.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// soundonoff -1 means sound on. The expected order is: the exit sound, the full save, a flush, the
// display restore, six timer stops, one event pass in which the due Timerrespin ticks, a second
// flush, the wait for the sound to play out, and the end.
TEST_F(Shutdown, CloseSoundsSavesRestoresStopsSixTimersLetsEventsRunAndEndsOnceTheSoundIsHeard) {
    window->profile.soundonoff = -1;
    fakes.lifetime.folder = QStringLiteral("/x");
    window->show();
    bool hidden = false;
    // Records whether the window is already hidden at the moment the game waits for the exit
    // sound.
    sound.onPlayOut = [&] { hidden = window->isHidden(); };
    EXPECT_THROW(window->queryUnload(), ProgramEnded);
    const auto expected =
        concat({{"sound"},
                profileWrites("player1"),
                {"flush", "restore display", "stop tmrlineflash", "stop Timerscatters", "stop Timer4",
                 "stop timerwild", "stop tmrautospin", "stop Timerwincounter", "events", "Timerrespin tick",
                 "flush", "play out", "end"}});
    EXPECT_EQ(journal.entries, expected);
    EXPECT_TRUE(hidden) << "the window stayed while the exit sound played out";
    // tmrcounttimes and Timerrespin are not among the six stopped timers, so they stay enabled.
    EXPECT_TRUE(window->tmrcounttimes.isEnabled());
    EXPECT_TRUE(window->Timerrespin.isEnabled());
    EXPECT_EQ(fakes.lifetime.ends, 1);
}

// With soundonoff 0, no sound starts and no play-out is awaited. Every write goes to the section
// of playerslot, player3, and that section must hold bank 777.
TEST_F(Shutdown, SilentWithSoundOffAndSavesToTheSlotInUse) {
    window->profile.soundonoff = 0;
    window->playerslot = QStringLiteral("3");
    window->profile.bank = 777;
    EXPECT_THROW(window->queryUnload(), ProgramEnded);
    EXPECT_TRUE(fakes.sound.events.empty());
    EXPECT_EQ(fakes.sound.playOuts, 0) << "the end waited for a sound";
    for (const auto &write : fakes.settings.writes)
        EXPECT_EQ(write.section, QStringLiteral("player3"));
    // Exactly one full save's worth of writes.
    EXPECT_EQ(fakes.settings.writes.size(), 11u);
    EXPECT_EQ(
        fakes.settings.value(QStringLiteral("tarvos"), QStringLiteral("player3"), QStringLiteral("bank")),
        QStringLiteral("777"));
}

// The exit command runs the shutdown steps a second time after the first event pass. That second
// run repeats the sound, the save, the flush, the restore and an event pass, but not the timer
// stops; then come one flush, the play-out and the end.
TEST_F(Shutdown, ExitCommandRunsTheStepsTwiceAndStoresWhatTheCloseBoxStores) {
    window->profile.soundonoff = -1;
    window->profile.bank = 4321;
    window->profile.currentplayer = QStringLiteral("Bo");
    EXPECT_THROW(window->mnuexitClick(), ProgramEnded);
    const auto once =
        concat({{"sound"},
                profileWrites("player1"),
                {"flush", "restore display", "stop tmrlineflash", "stop Timerscatters", "stop Timer4",
                 "stop timerwild", "stop tmrautospin", "stop Timerwincounter", "events"}});
    auto second = once;
    // Timers already stopped are not stopped again; Timerrespin ticked in the first pass.
    second.erase(std::remove_if(second.begin(), second.end(),
                                [](const std::string &e) { return e.rfind("stop ", 0) == 0; }),
                 second.end());
    auto expected = once;
    expected.push_back("Timerrespin tick");
    expected.insert(expected.end(), second.begin(), second.end());
    expected.push_back("flush");
    expected.push_back("play out");
    expected.push_back("end");
    EXPECT_EQ(journal.entries, expected);
    EXPECT_EQ(fakes.lifetime.ends, 1);

    // The same store as after the close box.
    FakeServices other;
    auto otherServices = other.services();
    Tarvos closed(otherServices);
    closed.playerslot = QStringLiteral("1");
    closed.profile = window->profile;
    EXPECT_THROW(closed.queryUnload(), ProgramEnded);
    for (const auto &write : other.settings.writes)
        EXPECT_EQ(fakes.settings.value(write.application, write.section, write.key), write.text);
}

// saveForSessionEnd must store the bank plus the credits still owed, thiswin 29 and freespinwin
// 140: 100 + 29 + 140 = 269. It must leave the bank in memory, the pending flags and the running
// timers as they were, and it must neither sound nor end.
TEST_F(Shutdown, SessionSaveStoresTheOwedCreditsOnceAndLeavesTheGameRunning) {
    window->profile.soundonoff = -1;
    window->profile.bank = 100;
    window->game.thiswin = 29;
    window->winpending = true;
    window->series.freespinwin = 140;
    const auto storedBank = [&] {
        return fakes.settings.value(QStringLiteral("tarvos"), QStringLiteral("player1"),
                                    QStringLiteral("bank"));
    };

    window->saveForSessionEnd();
    EXPECT_EQ(journal.entries, concat({profileWrites("player1"), {"flush"}})) << "no sound, no end";
    EXPECT_EQ(storedBank(), QStringLiteral("269"));
    EXPECT_EQ(window->profile.bank, 100);
    EXPECT_TRUE(window->winpending);
    EXPECT_EQ(window->series.freespinwin, 140);
    EXPECT_TRUE(window->tmrlineflash.isEnabled());

    // The session really ends: the exit books the same credits, not a second time.
    EXPECT_THROW(window->queryUnload(), ProgramEnded);
    EXPECT_EQ(storedBank(), QStringLiteral("269"));
}

// With the display gone, the game still books the pending win, 100 + 29 = 129, plays the exit
// sound, flushes twice and plays out. It skips only the display restore and the timer stops and
// event pass that follow it.
TEST_F(Shutdown, WithTheDisplayGoneTheOwedCreditsAreSavedAndTheProgramEndsWithoutAPassOfEvents) {
    window->profile.soundonoff = -1;
    window->profile.bank = 100;
    window->game.thiswin = 29;
    window->winpending = true;
    EXPECT_THROW(window->endWithoutDisplay(), ProgramEnded);
    // No display-mode request and no pass of events: both would meet the lost connection.
    EXPECT_EQ(journal.entries, concat({{"sound"}, profileWrites("player1"), {"flush", "flush", "play out", "end"}}));
    EXPECT_EQ(
        fakes.settings.value(QStringLiteral("tarvos"), QStringLiteral("player1"), QStringLiteral("bank")),
        QStringLiteral("129"));
}

// Losing the display from inside the first event pass ends the exit there: one save, one more
// flush and the end, with no second save and no play-out.
TEST_F(Shutdown, TheDisplayLostDuringTheExitEndsItWithoutASecondSave) {
    window->Timerrespin.setOnTick([this] {
        journal.add("Timerrespin tick");
        window->endWithoutDisplay();
    });
    EXPECT_THROW(window->queryUnload(), ProgramEnded);
    const auto expected = concat({profileWrites("player1"),
                                  {"flush", "restore display", "stop tmrlineflash", "stop Timerscatters",
                                   "stop Timer4", "stop timerwild", "stop tmrautospin",
                                   "stop Timerwincounter", "events", "Timerrespin tick", "flush", "end"}});
    EXPECT_EQ(journal.entries, expected);
    EXPECT_EQ(fakes.lifetime.ends, 1);
}

// The exit status follows whether the fake's flush reports success: 0 if it does, 1 if it does
// not. Each run builds its own FakeServices and game, which hide the fixture's.
TEST_F(Shutdown, TheCloseEndsWithStatusOneWhenItsLastSaveFailsAndZeroWhenItIsStored) {
    for (const bool stored : {true, false}) {
        FakeServices fakes;
        auto services = fakes.services();
        Tarvos game(services);
        ASSERT_TRUE(game.load());
        fakes.settings.flushSucceeds = stored;
        EXPECT_THROW(game.mnuexitClick(), ProgramEnded);
        EXPECT_EQ(fakes.lifetime.status, stored ? 0 : 1);
        // Every save of the close may wait for a lock; a save point of the game would wait less.
        EXPECT_EQ(fakes.settings.closeFlushes, fakes.settings.flushes);
    }
}

// A close requested from inside the exit's event pass ends the program at once. The throw leaves
// the nested queryUnload, so the line after it never runs, and the end is counted once.
TEST_F(Shutdown, EndsAtOnceFromInsideANestedEventPass) {
    bool afterEnd = false;
    window->Timerrespin.setOnTick([&] {
        window->queryUnload();
        afterEnd = true;
    });
    EXPECT_THROW(window->queryUnload(), ProgramEnded);
    EXPECT_FALSE(afterEnd);
    EXPECT_EQ(fakes.lifetime.ends, 1);
}

} // namespace
} // namespace tarvos
