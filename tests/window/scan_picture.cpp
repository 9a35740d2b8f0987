// Writes a progressive grey JPEG with many scans, for trying the game with such pictures.
// Usage: window_scan_picture OUT WIDTH HEIGHT SCANS   (e.g. out.jpg 4000 4000 50000: about 1.6 MB)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>

#include "support/game_fixture.h"

int main(int argc, char **argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc != 5) {
        std::fprintf(help ? stdout : stderr, "usage: %s OUT WIDTH HEIGHT SCANS\n", argv[0]);
        return help ? 0 : 2;
    }
    QGuiApplication app(argc, argv);
    const bool written = tarvos::support::writeManyScanJpeg(
        QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (!written) std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return written ? 0 : 1;
}
