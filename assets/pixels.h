// The built-in pictures as the game loads them: already decoded at build time, so a picture costs
// neither decoding nor a copy at start. Each resource ":/pixels/<name>.tpx" holds a header and the rows of
// the picture as the file ":/pictures/<name>" decodes, in the pixel format a pixmap keeps (32 bits a pixel).
#pragma once

#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QImage>

namespace tarvos::assets {

struct PixelsHeader {
    char magic[4];        // "TPX1"
    std::uint32_t width;  // pixels
    std::uint32_t height; // pixels
    std::uint32_t format; // a QImage::Format of 32 bits a pixel
};

inline constexpr char kPixelsMagic[4] = {'T', 'P', 'X', '1'};

// The bytes of image in the form above: opaque pictures as RGB32, others premultiplied.
inline QByteArray packPixels(const QImage &image) {
    const QImage pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
    PixelsHeader header{
        {}, std::uint32_t(pixels.width()), std::uint32_t(pixels.height()), std::uint32_t(pixels.format())};
    std::memcpy(header.magic, kPixelsMagic, sizeof header.magic);
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    return bytes;
}

// The picture held by bytes of the form above, sharing them (they must outlive the picture and every
// copy of it) when they are aligned for it, else copied; null when they are not of that form.
inline QImage unpackPixels(const uchar *bytes, qint64 size) {
    PixelsHeader header;
    if (size < qint64(sizeof header)) return {};
    std::memcpy(&header, bytes, sizeof header);
    const auto format = static_cast<QImage::Format>(header.format);
    if (std::memcmp(header.magic, kPixelsMagic, sizeof header.magic) != 0 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        header.width == 0 || header.height == 0 || header.width > 32768 || header.height > 32768 ||
        size - qint64(sizeof header) != qint64(header.width) * header.height * 4)
        return {};
    const uchar *pixels = bytes + sizeof header;
    const QImage shared(pixels, int(header.width), int(header.height), qsizetype(header.width) * 4, format);
    if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) == 0) return shared;
    return shared.copy();
}

} // namespace tarvos::assets
