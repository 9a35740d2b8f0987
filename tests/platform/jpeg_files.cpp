/*
 * Builds JPEG files in memory with libjpeg and edits their bytes for tests. encode converts a
 * picture to 32-bit RGB, turns each pixel into the components of the chosen colour space through
 * stored, and compresses it row by row into a buffer owned by libjpeg. The other helpers work on
 * the finished bytes: one puts a segment after the start of image, one appends copies of the last
 * scan, and one puts an invalid marker before the first restart marker. Two writers save the
 * bytes, one of them leaving a hole in the file before the end of image.
 */
#include "jpeg_files.h"

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

#include <QFile>

namespace tarvos::testjpeg {

namespace {

// The colour as the file stores it: its components, in the order of the colour space written.
std::vector<JSAMPLE> stored(QColor c, Colours colours) {
    const int r = c.red(), g = c.green(), b = c.blue();
    switch (colours) {
    case Colours::grey:
        return {static_cast<JSAMPLE>(qGray(r, g, b))};
    case Colours::cmyk:
    case Colours::ycck: {
        // Inverted: 255 - C and so on, so that red = C' x K' / 255.
        const int k = std::max({r, g, b});
        // k == 0 (black) avoids a division by zero. Red (200, 100, 0) gives k 200 and parts 255,
        // 127, 0, so 255 x 200 / 255 gives back 200.
        const auto part = [k](int v) { return static_cast<JSAMPLE>(k == 0 ? 0 : v * 255 / k); };
        return {part(r), part(g), part(b), static_cast<JSAMPLE>(k)};
    }
    case Colours::rgb:
        break;
    }
    return {static_cast<JSAMPLE>(r), static_cast<JSAMPLE>(g), static_cast<JSAMPLE>(b)};
}

} // namespace

QByteArray encode(const QImage &image, const Encoding &how) {
    // Each scan line becomes an array of QRgb, which the row loop reads.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates out and sets outSize at jpeg_finish_compress; the buffer is released with
    // std::free only after its bytes are copied.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    const bool fourComponents = how.colours == Colours::cmyk || how.colours == Colours::ycck;
    // These counts must match the sizes of the vectors stored returns (1, 4 and 3), or the row
    // buffer is filled wrongly.
    cinfo.input_components = how.colours == Colours::grey ? 1 : fourComponents ? 4 : 3;
    cinfo.in_color_space = how.colours == Colours::grey ? JCS_GRAYSCALE : fourComponents ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults picks its defaults from in_color_space, so it must come after that is set
    // and before the overrides below.
    jpeg_set_defaults(&cinfo);
    // Only the colour space in the file changes; the input given stays CMYK.
    if (how.colours == Colours::ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (how.progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = how.arithmetic ? TRUE : FALSE;
    // 0 writes no restart markers.
    cinfo.restart_interval = how.restartInterval;
    jpeg_start_compress(&cinfo, TRUE);
    const auto n = static_cast<std::size_t>(cinfo.input_components);
    // One row buffer of width x components samples, reused for every scan line.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(rgb.width()) * n);
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto *pixels =
            reinterpret_cast<const QRgb *>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        for (int x = 0; x < rgb.width(); ++x)
            std::ranges::copy(stored(QColor(pixels[x]), how.colours),
                              row.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(x) * n));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(outSize));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

QByteArray encode(int width, int height, QColor corner, QColor rest, const Encoding &how) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rest);
    // The corner is clipped to the picture when it is smaller than 125 pixels.
    for (int y = 0; y < std::min(height, 125); ++y)
        for (int x = 0; x < std::min(width, 125); ++x)
            image.setPixelColor(x, y, corner);
    return encode(image, how);
}

QByteArray withSegmentAfterStart(const QByteArray &bytes, int marker, const QByteArray &payload) {
    QByteArray segment;
    // The length field counts its own two bytes, so an empty payload writes FF marker 00 02.
    const int length = static_cast<int>(payload.size()) + 2;
    for (int v : {0xFF, marker, length >> 8, length & 0xFF})
        segment.append(static_cast<char>(v));
    // The first two bytes are the start of image.
    return bytes.left(2) + segment + payload + bytes.mid(2);
}

QByteArray evadingScans(int width, int height, int scans) {
    // For 200 x 200 this is 25 x 25 = 625 blocks, so the interval is 312. One grey component makes
    // each MCU one block, so the first scan has at least one restart marker. The clamp keeps the
    // interval at least 1 and within 16 bits.
    const unsigned blocks = unsigned((width + 7) / 8) * unsigned((height + 7) / 8);
    Encoding how;
    how.colours = Colours::grey;
    how.progressive = true;
    how.restartInterval = std::clamp(blocks / 2, 1u, 65535u);
    QByteArray jpeg = encode(width, height, QColor(128, 128, 128), QColor(128, 128, 128), how);
    // The first restart marker follows the first scan's header; entropy-coded data holds FF only as FF 00
    // or a restart marker, so the first FF D0 after the header is it.
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    // The header length is big-endian and counts its own two bytes, so the search starts just past
    // the scan header.
    const int headerLength =
        static_cast<unsigned char>(jpeg[sos + 2]) << 8 | static_cast<unsigned char>(jpeg[sos + 3]);
    const qsizetype restart = jpeg.indexOf(QByteArray("\xFF\xD0", 2), sos + 2 + headerLength);
    if (sos < 0 || restart < 0) return {};
    // The four bytes go right before the first restart marker.
    jpeg.insert(restart, QByteArray("\xFF\x02\x00\x00", 4));
    return withLastScanRepeated(jpeg, scans);
}

QByteArray withLastScanRepeated(const QByteArray &bytes, int scans) {
    // Entropy-coded data never holds FF DA: each one starts a scan, and the last one runs to the end of
    // image.
    const int written = static_cast<int>(bytes.count(QByteArray("\xFF\xDA", 2)));
    const qsizetype last = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    // The last scan runs from its marker to just before the final two bytes, the end of image.
    const QByteArray scan = bytes.mid(last, bytes.size() - 2 - last);
    QByteArray file = bytes.left(bytes.size() - 2);
    file.reserve(file.size() + scan.size() * std::max(0, scans - written) + 2);
    // When scans is at most the number written, nothing is added and only the end of image is put
    // back.
    for (int i = written; i < scans; ++i)
        file.append(scan);
    return file + QByteArray("\xFF\xD9", 2);
}

bool writeWithHole(const QString &path, const QByteArray &bytes, qint64 hole) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The body leaves out the end of image. The resize extends the file with zeros, so a 500-byte
    // file with a hole of 1000 ends with FF D9 at offset 1498 and is 1500 bytes long.
    const qint64 body = bytes.size() - 2;
    return file.write(bytes.constData(), body) == body && file.resize(body + hole) &&
           file.seek(body + hole) && file.write(bytes.right(2)) == 2 && file.flush();
}

bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // Fails unless every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

} // namespace tarvos::testjpeg
