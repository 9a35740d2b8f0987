// The game window on fake services and the virtual clock, started offscreen, with the player's
// six pictures written to a temporary program folder.
#pragma once

#include <gtest/gtest.h>
#include <memory>

#include <QColor>
#include <QString>
#include <QTemporaryDir>

#include "support/fakes.h"
#include "window/tarvos.h"

namespace tarvos::support {

// Makes sure a QApplication exists (offscreen unless the environment chose a platform).
void ensureApplication();

// The colour of the test picture n (1 to 6): each picture a clearly different colour.
QColor playerPictureColour(int picture);
// Writes tarvo<n>.jpg, 125 x 125 pixels of playerPictureColour(n), into folder.
void writePlayerPicture(const QString &folder, int picture);
// A progressive JPEG of width x height in flat mid grey with scans scans (6 or more): the picture as the
// toolkit writes it, its last scan (the final refinement of every AC coefficient, a few bytes when all
// are zero) repeated. The decoder warns of the repeats and decodes each. False when it cannot be written.
bool writeManyScanJpeg(const QString &path, int width, int height, int scans);

// A window not yet started: a test prepares the store, the screen or the folder, then calls start().
class UnstartedGameFixture : public ::testing::Test {
protected:
    UnstartedGameFixture();
    ~UnstartedGameFixture() override;

    // Creates the window and runs its start-up; returns what load() returned.
    bool start();
    // The window's service bundle (fakes) in use.
    platform::Services &services() { return services_; }

    FakeServices fakes;
    QTemporaryDir programFolder; // holds tarvo1.jpg to tarvo6.jpg
    std::unique_ptr<Tarvos> window;

private:
    platform::Services services_;
};

// A window started on an empty store at 96 dots per inch.
class GameFixture : public UnstartedGameFixture {
protected:
    void SetUp() override { ASSERT_TRUE(start()); }
    Tarvos &w() { return *window; }

    // A control, or a box or an image drawn for its window: shown unless hidden itself.
    template <class Control> bool shown(const Control *control) const { return !control->isHidden(); }

    // Shows the window as the active one, where the focus moves on as each focused control is hidden.
    void activate();
    // A real key typed where the player's keys go: to the focused control, or to the window itself.
    void typeKey(Qt::Key key);
};

} // namespace tarvos::support
