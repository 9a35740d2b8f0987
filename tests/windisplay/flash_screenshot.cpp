// Plays one winning game on the real window (line 4 with a wild, from scripted reel stops) under a
// real X display, runs the virtual clock to an "on" tick of the line flash and saves a grab of the
// window. With --check it saves nothing: for that game and for games won on lines of other shapes (six
// segments, five segments, three lines in turn) it runs the flash on for 40 ticks and after each
// compares the client area the X server shows with a full repaint of it, and prints how many differ.
// Usage: windisplay_flash_shot out.png | --check   (needs DISPLAY, e.g. under xvfb-run)
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include "support/fakes.h"
#include "support/game_fixture.h"
#include "window/tarvos.h"

int main(int argc, char **argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc < 2 || help) {
        std::fprintf(help ? stdout : stderr, "usage: %s out.png | --check\n", argv[0]);
        return help ? 0 : 2;
    }
    QApplication app(argc, argv);
    tarvos::support::FakeServices fakes;
    QTemporaryDir folder;
    fakes.lifetime.folder = folder.path();
    for (int n = 1; n <= 6; ++n)
        tarvos::support::writePlayerPicture(folder.path(), n);
    fakes.settings.seed(QStringLiteral("tarvos"), QStringLiteral("player1"), QStringLiteral("bank"),
                        QStringLiteral("1000"));
    tarvos::platform::Services services = fakes.services();
    tarvos::Tarvos window(services);
    if (!window.load()) return 1;

    // Plays a game of these reel stops (the payout draw lets its win stand) and runs its flash to
    // right after the first "on" tick.
    const auto playToFlash = [&](const std::array<int, 5> &stops) {
        window.tmrlineflash.stop();
        window.clearLineFlash();
        fakes.random.push({stops[0], stops[1], stops[2], stops[3], stops[4], 1});
        window.play[1]->click();
        for (int i = 0; i < 40 && !window.Lineflash[1]->isVisible(); ++i)
            fakes.clock.advance(fakes.clock.nextDueMs() - fakes.clock.nowMs());
        return window.Lineflash[1]->isVisible();
    };
    // Stops 5 1 2 1 2: line 4 (a V) wins three symbols with the wild on reel 2.
    if (!playToFlash({5, 1, 2, 1, 2})) return 1;

    // Real time for the X server to map and paint the window.
    QElapsedTimer painted;
    painted.start();
    while (painted.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QByteArray(argv[1]) == "--check") {
        // The client area as the server holds it after a tick's repaint has been sent, against a
        // drawing of it afresh: a repaint that missed part of a line leaves a difference.
        const QRect area(window.surface->mapTo(&window, QPoint(0, 0)), window.surface->size());
        const auto settle = [] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 100)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        // Line 18 (six segments), line 9 (five), and lines 2, 6 and 24 (one, four and two) in turn.
        const std::vector<std::array<int, 5>> others = {
            {8, 21, 21, 19, 2}, {5, 18, 4, 19, 10}, {11, 5, 13, 21, 2}};
        int differing = 0, ticks = 0;
        std::set<int> lines; // the lines shown
        constexpr int kTicks = 40;
        for (std::size_t game = 0; game <= others.size(); ++game) {
            if (game > 0 && !playToFlash(others[game - 1])) return 1;
            for (int tick = 0; tick < kTicks; ++tick, ++ticks) {
                fakes.clock.advance(fakes.clock.nextDueMs() - fakes.clock.nowMs());
                settle();
                lines.insert(window.game.currentline);
                const QImage shown =
                    window.screen()
                        ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
                const QImage afresh = window.surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
                if (shown != afresh) {
                    ++differing;
                    std::printf("line %d, tick %d differs\n", int(window.game.currentline), tick);
                }
            }
        }
        std::printf("%d of %d flash ticks differ from a full repaint; lines shown:", differing, ticks);
        for (const int line : lines)
            std::printf(" %d", line);
        std::printf("\n");
        return differing == 0 ? 0 : 1;
    }
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) return 1;
    std::printf("%s: line %d flashing, %dx%d\n", argv[1], int(window.game.currentline), shot.width(),
                shot.height());
    return 0;
}
