// The services the game uses, built in main (or by a test) and handed to the main window.
#pragma once

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/lifetime.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/sound.h"

namespace tarvos::platform {

struct Services {
    Clock &clock;
    SettingsStore &settings;
    SoundPlayer &sound;
    DisplayModes &display;
    Screen &screen;
    MessageBoxes &messages;
    Random &random;
    Shell &shell;
    Lifetime &lifetime;
};

} // namespace tarvos::platform
