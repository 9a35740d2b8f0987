// Plays one winning game on the real window (line 4 with a wild, from scripted reel stops) under a
// real X display, runs the virtual clock to an "on" tick of the line flash and saves a grab of the
// window. With --check it saves nothing: it runs the flash on for 40 ticks and after each compares the
// client area the X server shows with a full repaint of it, and prints how many ticks differ.
// Usage: windisplay_flash_shot out.png | --check   (needs DISPLAY, e.g. under xvfb-run)
#include <cstdio>
#include <cstring>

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

    // Stops 5 1 2 1 2: line 4 wins three symbols with the wild on reel 2; the payout draw lets it stand.
    fakes.random.push({5, 1, 2, 1, 2, 1});
    window.play[1]->click();
    // The flash's showing of line 4 runs off, on, off, ...: stop right after its first "on" tick.
    for (int i = 0; i < 40 && !window.Lineflash[1]->isVisible(); ++i)
        fakes.clock.advance(fakes.clock.nextDueMs() - fakes.clock.nowMs());
    if (!window.Lineflash[1]->isVisible()) return 1;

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
        int differing = 0;
        constexpr int kTicks = 40;
        for (int tick = 0; tick < kTicks; ++tick) {
            fakes.clock.advance(fakes.clock.nextDueMs() - fakes.clock.nowMs());
            settle();
            const QImage shown =
                window.screen()
                    ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            const QImage afresh = window.surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (shown != afresh) ++differing;
        }
        std::printf("%d of %d flash ticks differ from a full repaint\n", differing, kTicks);
        return differing == 0 ? 0 : 1;
    }
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) return 1;
    std::printf("%s: line %d flashing, %dx%d\n", argv[1], int(window.game.currentline), shot.width(),
                shot.height());
    return 0;
}
