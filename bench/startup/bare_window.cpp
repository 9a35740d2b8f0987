// The yardstick of the start-up benchmark: a bare Qt main window of the game's size, with a menu bar,
// shown as soon as the application exists. Whatever a Qt program needs to come up at all is in its time.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "common/usage.h"

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv,
                              "usage: tarvos-bare-window\n"
                              "A bare Qt main window of the game's size with a menu bar, shown until it is\n"
                              "closed: the yardstick of tarvos-startup-bench.\n");
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addAction(QStringLiteral("&exit"));
    window.setFixedSize(813, 602);
    window.move(0, 0);
    window.show();
    return app.exec();
}
