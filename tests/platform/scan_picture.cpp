// Writes the hostile pictures of the picture benchmarks, for trying the game with them:
//   platform_scan_picture OUT WIDTH HEIGHT SCANS            a progressive grey JPEG whose last scan is
//                                                           repeated (e.g. out.jpg 4000 4000 50000: 1.6 MB)
//   platform_scan_picture --evading OUT WIDTH HEIGHT SCANS  the same with the invalid marker FF 02 in a
//                                                           scan with restart markers before the repeats
//   platform_scan_picture --hole BYTES OUT                  a progressive 125 x 125 JPEG with a hole of
//                                                           BYTES zero bytes before its end of image
//   platform_scan_picture --encode KIND IN OUT              the picture IN written as a JPEG of a kind:
//                                                           rgb, grey, cmyk, ycck, +progressive, +arithmetic
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>

#include "jpeg_files.h"
#include "support/game_fixture.h"

namespace {

int usage(const char *program, std::FILE *to = stderr) {
    std::fprintf(to,
                 "usage: %s [--evading] OUT WIDTH HEIGHT SCANS\n"
                 "       %s --hole BYTES OUT\n"
                 "       %s --encode rgb|grey|cmyk|ycck[+progressive][+arithmetic] IN OUT\n",
                 program, program, program);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    using namespace tarvos;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(argv[0], stdout);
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
    } else if (argc == 5 && std::strcmp(argv[1], "--encode") == 0) {
        out = argv[4];
        const QString kind = QString::fromLocal8Bit(argv[2]);
        testjpeg::Encoding how;
        how.colours = kind.startsWith(QLatin1String("grey"))   ? testjpeg::Colours::grey
                      : kind.startsWith(QLatin1String("cmyk")) ? testjpeg::Colours::cmyk
                      : kind.startsWith(QLatin1String("ycck")) ? testjpeg::Colours::ycck
                                                               : testjpeg::Colours::rgb;
        how.progressive = kind.contains(QLatin1String("+progressive"));
        how.arithmetic = kind.contains(QLatin1String("+arithmetic"));
        const QImage in(QString::fromLocal8Bit(argv[3]));
        written = !in.isNull() && testjpeg::write(QString::fromLocal8Bit(out), testjpeg::encode(in, how));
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
