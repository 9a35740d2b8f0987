// tarvos-assetgen OUTDIR: draws every built-in picture and synthesises every sound of the game into OUTDIR.

#include <cstdio>
#include <cstring>

#include <QGuiApplication>

#include "output.h"
#include "paint.h"

int main(int argc, char **argv) {
    constexpr char usage[] = "usage: tarvos-assetgen OUTDIR\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tarvos::assetgen::loadFonts();
    QString error;
    if (!tarvos::assetgen::writeAll(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "tarvos-assetgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
