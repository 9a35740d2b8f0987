/*
 * Implements the recording fakes of the platform services. Each call is appended to a public list
 * the test inspects, and answers come from fields or queues the test fills. The settings store
 * keeps values by application, section and key, and separately the order in which keys first
 * appeared; seeding and writing share one store() path, but only setValue records a write. The
 * message boxes and random source report an unexpected call as a test failure and carry on with a
 * fixed answer, while endProgram throws ProgramEnded.
 */
#include "support/fakes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tarvos::support {

// A missing key reads as an empty QString, the same as a stored empty one; contains() tells the
// two apart.
QString MemorySettingsStore::value(const QString &application, const QString &section,
                                   const QString &key) const {
    const auto it = values_.find({application, section, key});
    return it == values_.end() ? QString() : it->second;
}

void MemorySettingsStore::store(const QString &application, const QString &section, const QString &key,
                                const QString &text) {
    // Only the first insertion of an address appends its key, so overwriting keeps the key's place
    // and keys() never repeats a key.
    auto [it, inserted] = values_.insert_or_assign({application, section, key}, text);
    if (inserted) order_[{application, section}].push_back(key);
}

void MemorySettingsStore::setValue(const QString &application, const QString &section, const QString &key,
                                   const QString &text) {
    // A refused key is dropped before both storing and recording, whatever the application or
    // section.
    if (refused_.count(key)) return;
    store(application, section, key, text);
    writes.push_back({application, section, key, text});
}

void MemorySettingsStore::setValueIfMissing(const QString &application, const QString &section,
                                            const QString &key, const QString &text) {
    // A seeded key counts as present, so no write is recorded for it. A missing but refused key
    // still stays unwritten because the write goes through setValue.
    if (!contains(application, section, key)) setValue(application, section, key, text);
}

void MemorySettingsStore::seed(const QString &application, const QString &section, const QString &key,
                               const QString &text) {
    store(application, section, key, text);
}

bool MemorySettingsStore::contains(const QString &application, const QString &section,
                                   const QString &key) const {
    return values_.count({application, section, key}) > 0;
}

QStringList MemorySettingsStore::keys(const QString &application, const QString &section) const {
    const auto it = order_.find({application, section});
    return it == order_.end() ? QStringList() : it->second;
}

std::vector<RecordingSoundPlayer::Event> RecordingSoundPlayer::plays() const {
    std::vector<Event> result;
    std::copy_if(events.begin(), events.end(), std::back_inserter(result),
                 [](const Event &e) { return e.isPlay; });
    return result;
}

std::optional<RecordingSoundPlayer::Event> RecordingSoundPlayer::current() const {
    // A play that comes after a stop counts as sounding again; no events, or a stop last, means
    // nothing sounds.
    if (events.empty() || !events.back().isPlay) return std::nullopt;
    return events.back();
}

void FakeDisplayModes::change(int width, int height) {
    // Every request is recorded, even for a size not offered; such a size leaves current as it
    // was.
    requests.push_back({false, width, height});
    const QSize wanted(width, height);
    if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) current = wanted;
}

void FakeDisplayModes::restoreDesktopMode() {
    requests.push_back({true, 0, 0});
    current = desktop;
}

void FakeMessageBoxes::information(QWidget *parent, const QString &title, const QString &text) {
    // The box is recorded before whileOpen runs, so the callback receives it as the last entry of
    // shown.
    shown.push_back({false, title, text, parent});
    if (whileOpen) whileOpen(shown.back());
}

void FakeMessageBoxes::plain(QWidget *parent, const QString &title, const QString &text) {
    shown.push_back({false, title, text, parent, false});
    if (whileOpen) whileOpen(shown.back());
}

// As with the other boxes, the box is recorded before the callback runs. An empty answer queue
// fails the test and answers No.
bool FakeMessageBoxes::yesNo(QWidget *parent, const QString &title, const QString &text) {
    shown.push_back({true, title, text, parent});
    if (whileOpen) whileOpen(shown.back());
    if (answers.empty()) {
        ADD_FAILURE() << "a yes/no box was shown with no answer queued: " << title.toStdString() << " / "
                      << text.toStdString();
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedRandom::draw(int n) {
    // asked is appended first, so its size is the number of the draw quoted in the failure
    // messages.
    asked.push_back(n);
    if (queue.empty()) {
        ADD_FAILURE() << "random draw 1.." << n << " asked with nothing queued (draw #" << asked.size()
                      << ")";
        return 1;
    }
    const int value = queue.front();
    queue.pop_front();
    if (value < 1 || value > n) {
        ADD_FAILURE() << "queued value " << value << " is outside 1.." << n << " (draw #" << asked.size()
                      << ")";
        // The clamp keeps the game going inside 1..n: a value of 9 with n = 6 returns 6. max(n, 1)
        // keeps the bounds ordered when n is 0 or less, and then 1 is returned.
        return std::clamp(value, 1, std::max(n, 1));
    }
    return value;
}

void FakeLifetime::endProgram(int exitStatus) {
    ++ends;
    status = exitStatus;
    // onEnd runs before the throw, so it sees the state before unwinding.
    if (onEnd) onEnd();
    throw ProgramEnded();
}

} // namespace tarvos::support
