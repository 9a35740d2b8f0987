// Writes the hostile pictures of the picture benchmarks, for trying the game with them:
//   window_scan_picture OUT WIDTH HEIGHT SCANS            a progressive grey JPEG whose last scan is repeated
//                                                         (e.g. out.jpg 4000 4000 50000: about 1.6 MB)
//   window_scan_picture --evading OUT WIDTH HEIGHT SCANS  the same with the invalid marker FF 02 in a scan
//                                                         with restart markers before the repeats
//   window_scan_picture --hole BYTES OUT                  a progressive 125 x 125 JPEG with a hole of BYTES
//                                                         zero bytes before its end of image
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>

#include "jpeg_files.h"
#include "support/game_fixture.h"

namespace {

int usage(const char *program) {
    std::fprintf(stderr,
                 "usage: %s [--evading] OUT WIDTH HEIGHT SCANS\n"
                 "       %s --hole BYTES OUT\n",
                 program, program);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    using namespace tarvos;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(argv[0]);
        return 0;
    }
    QGuiApplication app(argc, argv);
    bool written = false;
    const char *out = nullptr;
    if (argc == 4 && std::strcmp(argv[1], "--hole") == 0) {
        out = argv[3];
        testjpeg::Encoding how;
        how.progressive = true;
        written = testjpeg::writeWithHole(QString::fromLocal8Bit(out),
                                          testjpeg::encode(125, 125, Qt::red, Qt::red, how),
                                          std::strtoll(argv[2], nullptr, 10));
    } else if (argc == 6 && std::strcmp(argv[1], "--evading") == 0) {
        out = argv[2];
        written = testjpeg::write(
            QString::fromLocal8Bit(out),
            testjpeg::evadingScans(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])));
    } else if (argc == 5) {
        out = argv[1];
        written = support::writeManyScanJpeg(QString::fromLocal8Bit(out), std::atoi(argv[2]),
                                             std::atoi(argv[3]), std::atoi(argv[4]));
    } else {
        return usage(argv[0]);
    }
    if (!written) std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out);
    return written ? 0 : 1;
}
