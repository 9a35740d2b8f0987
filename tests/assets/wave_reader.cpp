/*
 * Parses a RIFF WAVE byte image into its format fields and its samples, keeping each sample both
 * as stored and scaled to [-1, 1]. It checks the header and the declared size, then walks the
 * chunks in order, remembering fmt until data arrives. Any inconsistency yields nothing.
 */
#include "wave_reader.h"

#include <QtEndian>

namespace tarvos::testing {

std::optional<Wave> readWave(const QByteArray &bytes) {
    auto u32 = [&bytes](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto u16 = [&bytes](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") return std::nullopt;
    // The RIFF size counts every byte after its own 8-byte header.
    if (qsizetype(u32(4)) + 8 != bytes.size()) return std::nullopt;
    Wave w;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qsizetype(u32(at + 4));
        const qsizetype body = at + 8;
        if (body + size > bytes.size()) return std::nullopt;
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            w.format = u16(body);
            w.channels = u16(body + 2);
            w.rate = int(u32(body + 4));
            w.bits = u16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk that comes before fmt, or whose samples are neither 8 nor 16 bits wide,
            // is rejected.
            if (!haveFormat || (w.bits != 8 && w.bits != 16)) return std::nullopt;
            const int step = w.bits / 8;
            for (qsizetype i = 0; i + step <= size; i += step) {
                if (w.bits == 8) {
                    const int v = quint8(bytes[body + i]);
                    w.raw.push_back(v);
                    w.samples.push_back((v - 128) / 128.0);
                } else {
                    // 16-bit samples are signed, so the unsigned read is reinterpreted, and -32768
                    // scales to exactly -1.
                    const int v = qint16(u16(body + i));
                    w.raw.push_back(v);
                    w.samples.push_back(v / 32768.0);
                }
            }
            return w;
        }
        // Chunk bodies are padded to an even length.
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

} // namespace tarvos::testing
