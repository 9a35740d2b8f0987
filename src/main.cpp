// The game: builds every service, the window, runs the start-up and the event loop.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QIcon>
#include <QSessionManager>

#include "assets/assets.h"
#include "platform/prng.h"
#include "platform/qt_clock.h"
#include "platform/qt_lifetime.h"
#include "platform/qt_messagebox.h"
#include "platform/qt_screen.h"
#include "platform/qt_shell.h"
#include "platform/services.h"
#include "platform/sound/qt_sound.h"
#include "platform/store/qt_settings.h"
#include "platform/termination.h"
#include "platform/x11/display_connection.h"
#include "platform/x11/xrandr_display.h"
#include "window/tarvos.h"

namespace {

// Why the game cannot start, in one line on stderr.
void sayWhy(const std::string &problem) { std::fprintf(stderr, "tarvos: %s\n", problem.c_str()); }

} // namespace

int main(int argc, char **argv) {
    // A write past the file-size limit (ulimit -f) then fails with EFBIG, which the settings store
    // handles as a full disk, instead of killing the game in the middle of its exit save.
    std::signal(SIGXFSZ, SIG_IGN);
    // Without a display the toolkit would abort with a dump; the player gets one line and a failure.
    tarvos::platform::DisplayProbe probe(argc, argv);
    if (!probe.problem().empty()) {
        sayWhy(probe.problem());
        return 1;
    }
    tarvos::platform::prepareDisplayConnection();
    // So would a platform that fails inside its plugin, or later one that started without a screen.
    tarvos::platform::PlatformStart platformStart(probe.platform(), sayWhy);
    QApplication app(argc, argv);
    if (const std::string problem = platformStart.finish(); !problem.empty()) {
        sayWhy(problem);
        return 1;
    }
    probe.close();
    tarvos::platform::tuneDisplayConnection();
    tarvos::assets::init();
    app.setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    // The game ends only through its own shutdown; the last window closing does not end it early.
    app.setQuitOnLastWindowClosed(false);

    tarvos::platform::QtClock clock;
    tarvos::platform::IniSettingsStore settings;
    tarvos::platform::QtSoundPlayer sound;
    const auto display = tarvos::platform::makeDisplayModes();
    tarvos::platform::QtScreen screen;
    tarvos::platform::QtMessageBoxes messages;
    // TARVOS_SEED fixes the generator's seed, so a test or a bug report can replay the same games.
    bool seeded = false;
    const std::uint64_t seed = qEnvironmentVariable("TARVOS_SEED").toULongLong(&seeded);
    tarvos::platform::Prng random(seeded ? seed : tarvos::platform::Prng::freshSeed());
    tarvos::platform::QtShell shell;
    tarvos::platform::QtLifetime lifetime;
    tarvos::platform::Services services{clock,    settings, sound, *display, screen,
                                        messages, random,   shell, lifetime};

    tarvos::Tarvos window(services);
    // The X server gone (or the game dropped by it): the toolkit would end the process at once. Once
    // the game has started, the profile is saved first, without the display; during the start-up
    // nothing has been played and nothing is stored.
    bool started = false;
    tarvos::platform::installDisplayLossHandler([&] {
        if (started) window.endWithoutDisplay();
        lifetime.endProgram();
    });
    // A refused start-up (the message has been shown) ends at once, as every end of the game does.
    if (!window.load()) lifetime.endProgram();
    started = true;

    // A kill, Ctrl+C or a closed terminal close the game as the close box does, and so does another
    // program destroying the window.
    tarvos::platform::installTerminationHandler([&window] { window.queryUnload(); });
    tarvos::platform::watchWindowDestroyed(window, [&window] { window.queryUnload(); });
    // A logout first asks every program to save, and may still be cancelled then: the profile is
    // stored and the game goes on. The real end of the session closes the window.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager &) { window.saveForSessionEnd(); });
    app.exec();
    // The event loop ended without the window being closed (a quit from outside): the game still
    // ends through its own shutdown, so nothing is lost.
    window.queryUnload();
}
