// JPEG files for the tests of the player's pictures, written with libjpeg itself: the kinds of picture a
// camera or an editor writes, and the hostile files the game must refuse, each built from a valid file.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace tarvos::testjpeg {

enum class Colours {
    rgb,  // YCbCr, as cameras write
    grey, // one component
    cmyk, // Adobe CMYK, its values inverted as Photoshop and ImageMagick write them
    ycck, // Adobe YCCK: inverted CMYK transformed as YCbCr is
};

struct Encoding {
    Colours colours = Colours::rgb;
    bool progressive = false;
    bool arithmetic = false;
    unsigned restartInterval = 0; // MCUs between restart markers; 0 for none
};

QByteArray encode(const QImage &image, const Encoding &how = {});
// A picture of width x height in the colour rest, with the top-left 125 x 125 pixels in corner.
QByteArray encode(int width, int height, QColor corner, QColor rest, const Encoding &how = {});

// bytes with the segment (marker and its payload) put right after the start of image.
QByteArray withSegmentAfterStart(const QByteArray &bytes, int marker, const QByteArray &payload);

// bytes, a progressive picture, with its last scan repeated to scans scans in all.
QByteArray withLastScanRepeated(const QByteArray &bytes, int scans);

// A progressive grey picture in mid grey whose first scan has restart markers and, before its first one,
// the invalid marker FF 02 followed by two zero bytes (which the decoder steps over as it looks for the
// restart), and whose last scan is repeated to scans scans in all.
QByteArray evadingScans(int width, int height, int scans);

// Writes bytes to path, with hole zero bytes (a hole in the file, not written) before its last two bytes,
// the end of image. False when it cannot be written.
bool writeWithHole(const QString &path, const QByteArray &bytes, qint64 hole);

bool write(const QString &path, const QByteArray &bytes);

} // namespace tarvos::testjpeg
