// Reading the player's own pictures for the reel strips.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QFile>
#include <QImage>
#include <QObject>
#include <QString>

namespace tarvos {

// The most memory a decode of one picture file may need; a file that would need more is not decoded
// and reads as no picture. A 24-megapixel progressive photo needs about 140 MB, whatever its colour
// sampling.
inline constexpr qint64 kPictureDecodeBound = qint64(192) * 1024 * 1024;
// A file whose decoder must work through more pixels than these is decoded on a thread of its own, so
// the window does not wait for it: a file buffered whole (a progressive one is decoded whole even for
// its top-left corner, at several times the cost of a pixel of a sequential file), or the top rows of a
// sequential one. Either takes about 15 ms at the limit.
inline constexpr qint64 kQuickWholeImagePixels = 500'000;
inline constexpr qint64 kQuickSequentialPixels = 4'000'000;
// The most scans a picture decoded whole may have; one with more reads as no picture. The decoder works
// through every buffered block once per scan: a grey 4000 x 4000 picture costs about 12 ms a scan, so a
// file of a few bytes per scan and tens of thousands of scans would keep it busy for minutes. Progressive
// files from cameras, editors, jpegtran and scan-optimising encoders have 3 to about 25 scans; at this
// limit that picture costs about 1.2 s, and the largest the memory bound admits about 7 s.
inline constexpr int kMaxPictureScans = 100;

// What the frame header of a JPEG file tells about decoding it for its top-left cell.
struct JpegFrame {
    int width = 0;
    int height = 0;
    bool wholeImage = false; // progressive, or components in scans of their own: all of it is buffered
    qint64 decodeBytes = 0;  // memory the decoder needs
    qint64 decodePixels = 0; // pixels it works through
};

// Reads the markers of a JPEG file up to its first scan; nullopt when it is no JPEG file or its frame
// cannot be decoded (no size, no components).
std::optional<JpegFrame> readJpegFrame(QIODevice &device);

// The scans of a JPEG file from its start, counted as the decoder would meet them, up to limit + 1 at
// most (the count stops there). Reads the file once, from where the device stands, to its end of image.
int countJpegScans(QIODevice &device, int limit);

// A player's picture file, opened, with its frame header read.
struct PlayerPictureFile {
    std::unique_ptr<QFile> file; // null when the file is missing, not a regular file, or no JPEG frame
    JpegFrame frame;

    // True when its decode takes long: many pixels to work through, within the bound.
    bool slow() const;
};

PlayerPictureFile openPlayerPicture(const QString &path);

// The picture as a cell shows it: its top-left 125 x 125 pixels at most, decoded without reading more
// of the file than that part needs where the file allows. Null when the file could not be opened, is no
// JPEG picture, needs more than kPictureDecodeBound to decode, or is decoded whole and has more than
// kMaxPictureScans scans. stop, when set while the decode runs,
// ends it early (the picture is then null or partial).
QImage decodePlayerPicture(PlayerPictureFile &picture, const std::atomic<bool> *stop = nullptr);

// openPlayerPicture and decodePlayerPicture in one.
QImage readPlayerPicture(const QString &path);

// The file of picture n (1 to 6) in the program folder, the literal "/tarvo<n>.jpg" appended as it stands.
QString playerPicturePath(const QString &programFolder, int picture);

// Decodes slow picture files one after another on a thread of its own, and hands each picture to the
// handler on the owner's thread as it is ready. Destroying it stops the decode under way.
class PlayerPictureDecoder final : public QObject {
public:
    using Handler = std::function<void(int picture, const QImage &image)>;

    explicit PlayerPictureDecoder(QObject *parent = nullptr);
    ~PlayerPictureDecoder() override;
    PlayerPictureDecoder(const PlayerPictureDecoder &) = delete;
    PlayerPictureDecoder &operator=(const PlayerPictureDecoder &) = delete;

    // Starts the decode of files (picture number and opened file), in this order; at most once.
    void start(std::vector<std::pair<int, PlayerPictureFile>> files, Handler onDecoded);

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace tarvos
