// Fakes of the platform services: they record what the game asked of them and answer as a test
// tells them. FakeServices bundles one of each (with the virtual clock) into platform::Services.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/display.h"
#include "platform/lifetime.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "support/virtual_clock.h"

class QWidget;

namespace tarvos::support {

// Settings in memory. Writes are recorded in the order they were made.
class MemorySettingsStore final : public platform::SettingsStore {
public:
    struct Write {
        QString application, section, key, text;
        bool operator==(const Write &) const = default;
    };

    QString value(const QString &application, const QString &section, const QString &key) const override;
    void setValue(const QString &application, const QString &section, const QString &key,
                  const QString &text) override;
    // Writes the key, recorded as a write, only when it is not there.
    void setValueIfMissing(const QString &application, const QString &section, const QString &key,
                           const QString &text) override;
    bool flush(platform::Flush when = platform::Flush::SavePoint) override {
        ++flushes;
        if (when == platform::Flush::Close) ++closeFlushes;
        return flushSucceeds;
    }
    void refresh() override { ++refreshes; }

    // Puts a value in place without recording it as a write (the state before the program starts).
    void seed(const QString &application, const QString &section, const QString &key, const QString &text);
    bool contains(const QString &application, const QString &section, const QString &key) const;
    // Keys of a section in the order of their first write or seed.
    QStringList keys(const QString &application, const QString &section) const;
    // Writes to this key (in any section) are refused: the stored value stays as it was.
    void refuseKey(const QString &key) { refused_.insert(key); }

    std::vector<Write> writes; // every accepted write, in order
    int flushes = 0;           // calls of flush()
    int closeFlushes = 0;      // ... of them in a close
    bool flushSucceeds = true; // what flush() answers
    int refreshes = 0;         // calls of refresh()

private:
    using Address = std::tuple<QString, QString, QString>;
    void store(const QString &application, const QString &section, const QString &key, const QString &text);

    std::map<Address, QString> values_;
    std::map<std::pair<QString, QString>, QStringList> order_;
    std::set<QString> refused_;
};

// Records every play and stop; nothing is heard.
class RecordingSoundPlayer final : public platform::SoundPlayer {
public:
    struct Event {
        bool isPlay;    // false for stop()
        QByteArray wav; // the image handed to play()
        bool loop;
    };

    void play(const QByteArray &wav, bool loop) override { events.push_back({true, wav, loop}); }
    void stop() override { events.push_back({false, {}, false}); }
    void playOut() override { ++playOuts; }

    // Only the plays, in order.
    std::vector<Event> plays() const;
    // The image that would be sounding now (the last play, unless a stop came after it).
    std::optional<Event> current() const;
    void clear() { events.clear(); }

    std::vector<Event> events;
    int playOuts = 0; // calls of playOut()
};

// Records requests; a size in `offered` becomes the current size, as a display that offers it would.
class FakeDisplayModes final : public platform::DisplayModes {
public:
    struct Request {
        bool isRestore;
        int width, height; // 0 x 0 for a restore
        bool operator==(const Request &) const = default;
    };

    void change(int width, int height) override;
    void restoreDesktopMode() override;

    std::vector<Request> requests;
    QSize desktop{1024, 768};
    QSize current{1024, 768};
    std::vector<QSize> offered{{640, 480}, {800, 600}, {1024, 768}};
};

class FakeScreen final : public platform::Screen {
public:
    std::optional<int> logicalDpiX() const override { return dpi; }
    QSize size() const override { return screenSize; }

    std::optional<int> dpi = 96;
    QSize screenSize{1024, 768};
};

// Records the boxes shown. A yes/no box takes its answer from the queue; a test may act while a box
// is "open" through the callbacks.
class FakeMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        bool isQuestion; // the yes/no box (stop icon, No as default)
        QString title, text;
        QWidget *parent;
        bool hasIcon = true; // false for a plain box
    };

    void information(QWidget *parent, const QString &title, const QString &text) override;
    void plain(QWidget *parent, const QString &title, const QString &text) override;
    bool yesNo(QWidget *parent, const QString &title, const QString &text) override;

    std::vector<Shown> shown;
    std::deque<bool> answers;                     // for yesNo, front first; empty: a test failure, "No"
    std::function<void(const Shown &)> whileOpen; // runs while any box is open
};

// Returns queued values. A draw with nothing queued, or a queued value outside 1..n, fails the test.
class ScriptedRandom final : public platform::Random {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int> values) : queue(values) {}

    int draw(int n) override;
    void push(std::initializer_list<int> values) { queue.insert(queue.end(), values); }
    std::size_t remaining() const { return queue.size(); }

    std::deque<int> queue;
    std::vector<int> asked; // the n of every draw, in order
};

class FakeShell final : public platform::Shell {
public:
    void openUrl(const QString &url, std::function<void(int error)> onFailure) override {
        opened.push_back(url);
        if (error != 0) {
            onFailure(error);
            return;
        }
        pending = std::move(onFailure);
    }
    // The desktop's opener of the last request ends with the error number: the request fails late.
    void failLater(int number) {
        if (pending) std::exchange(pending, {})(number);
    }
    std::vector<QString> opened;
    int error = 0;                    // what every request answers at once: 0 taken, else the error number
    std::function<void(int)> pending; // the failure report of the last request taken
};

// Thrown by FakeLifetime::endProgram: the test sees the end, and nothing after it runs.
struct ProgramEnded : std::exception {
    const char *what() const noexcept override { return "program ended"; }
};

class FakeLifetime final : public platform::Lifetime {
public:
    [[noreturn]] void endProgram(int status = 0) override;
    QString programFolder() const override { return folder; }

    int ends = 0;                // calls of endProgram()
    int status = -1;             // the exit status of the last of them
    std::function<void()> onEnd; // runs before the throw (e.g. to check what was saved)
    QString folder = QStringLiteral("/nonexistent/tarvos");
};

// One of each fake, with the virtual clock.
struct FakeServices {
    platform::Services services() { return services(random); }
    // The same bundle with another random source (a seeded Prng for long runs).
    platform::Services services(platform::Random &randomSource) {
        return {clock, settings, sound, display, screen, messages, randomSource, shell, lifetime};
    }

    VirtualClock clock;
    MemorySettingsStore settings;
    RecordingSoundPlayer sound;
    FakeDisplayModes display;
    FakeScreen screen;
    FakeMessageBoxes messages;
    ScriptedRandom random;
    FakeShell shell;
    FakeLifetime lifetime;
};

} // namespace tarvos::support
