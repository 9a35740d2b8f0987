// Reading the player's own pictures for the reel strips.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QImage>
#include <QObject>
#include <QString>

namespace tarvos::platform {

// The pixels of a picture a reel cell shows, across and down.
inline constexpr int kShownPicturePx = 125;

// A picture file larger than this is not read at all: a camera's largest photos take a few tens of MB.
inline constexpr qint64 kMaxPictureFileBytes = qint64(64) * 1024 * 1024;
// The most memory the decoder may take for one picture; a file that would need more reads as no
// picture. A 24-megapixel progressive photo needs about 140 MB, whatever its colour sampling.
inline constexpr qint64 kPictureDecodeBound = qint64(192) * 1024 * 1024;
// The most scans a picture decoded whole may have; one with more reads as no picture. The decoder works
// through every buffered block once per scan: a grey 4000 x 4000 picture costs milliseconds a scan, so a
// file of a few bytes per scan and tens of thousands of scans would keep it busy for minutes. Progressive
// files from cameras, editors, jpegtran and scan-optimising encoders have 3 to about 25 scans.
inline constexpr int kMaxPictureScans = 100;
// The most comment and application segments a picture may have; one with more reads as no picture.
// Cameras and editors write a handful (Exif, XMP, colour profile chunks, a comment).
inline constexpr int kMaxPictureSegments = 1000;

// What a decode on the window's thread may take at most, so that the start never waits long for a
// picture: bytes read of the file, and pixels the decoder works through (all of a picture decoded
// whole, only the rows of the cell of one decoded from the top). Either takes about 15 ms at the limit.
// A decode that would take more is left to PlayerPictureDecoder.
inline constexpr qint64 kQuickPictureBytes = qint64(1) * 1024 * 1024;
inline constexpr qint64 kQuickWholeImagePixels = 500'000;
inline constexpr qint64 kQuickSequentialPixels = 4'000'000;

// A player's picture file, opened for reading.
class PlayerPictureFile {
public:
    PlayerPictureFile() = default;
    ~PlayerPictureFile();
    PlayerPictureFile(PlayerPictureFile &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    PlayerPictureFile &operator=(PlayerPictureFile &&other) noexcept;

    // The file at path when it is a regular file of at most kMaxPictureFileBytes that can be opened;
    // otherwise none, with nothing read.
    static PlayerPictureFile open(const QString &path);
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// The picture as a cell shows it: its top-left 125 x 125 pixels at most. Null when the file is not open,
// is no JPEG picture the decoder can read, would need more than kPictureDecodeBound, has more than
// kMaxPictureScans scans or kMaxPictureSegments segments, or when stop was set while it ran.
QImage decodePlayerPicture(const PlayerPictureFile &file, const std::atomic<bool> *stop = nullptr);

// The same within the limits of a decode on the window's thread (kQuickPictureBytes and the pixels):
// nullopt when the decode would take more.
std::optional<QImage> decodePlayerPictureQuickly(const PlayerPictureFile &file);

// PlayerPictureFile::open and decodePlayerPicture in one.
QImage readPlayerPicture(const QString &path);

// The file of picture n (1 to 6) in the program folder, the literal "/tarvo<n>.jpg" appended as it stands.
QString playerPicturePath(const QString &programFolder, int picture);

// Decodes picture files one after another on a thread of its own, and hands each picture to the handler
// on the owner's thread as it is ready. Destroying it stops the decode under way.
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

} // namespace tarvos::platform
