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

class QWidget;

namespace tarvos::platform {

// The pixels of a picture a reel cell shows, across and down.
inline constexpr int kShownPicturePx = 125;

// A picture file larger than this is not read at all: a camera's largest photos take a few tens of MB.
inline constexpr qint64 kMaxPictureFileBytes = qint64(64) * 1024 * 1024;
// The most memory the decoder may take for one picture; a file that would need more reads as no
// picture. A 24-megapixel progressive photo needs about 140 MB, whatever its colour sampling.
inline constexpr qint64 kPictureDecodeBound = qint64(192) * 1024 * 1024;
// The most scans a picture decoded whole may have; one with more reads as no picture. Progressive files
// from cameras, editors, jpegtran and scan-optimising encoders have 3 to about 25 scans.
inline constexpr int kMaxPictureScans = 100;
// The most comment segments (COM) and application segments (APP1 to APP13, APP15) a picture may have; one
// with more reads as no picture. Cameras and editors write a handful (Exif, XMP, colour profile chunks, a
// comment). APP0 (JFIF) and APP14 (Adobe), which tell the colours, libjpeg reads itself and they are not
// counted; what they cost is reading their bytes, which counts as work.
inline constexpr int kMaxPictureSegments = 1000;

// The work of a decode, in units of about 35 ns here: every block of every scan the decoder works through
// (a picture decoded whole passes over all the blocks of a scan's components once per scan; one decoded
// from the top only over the rows of the cell) and every byte of the file it reads counts one. Blocks and
// bytes of arithmetic-coded data count kArithmeticWorkWeight each: the decoder takes a decision per
// coefficient there, and a scan that refines all of them costs it about seven times a Huffman-coded one.
inline constexpr qint64 kArithmeticWorkWeight = 8;
// The most work one decode may take; a picture that needs more reads as no picture. The work of 100 scans
// over 24 megapixels of one component is 37.5 million; a larger area costs the decoder more a block (its
// coefficients no longer stay near the processor), so the bound is lower and the costliest decode it lets
// through (a 9600 x 9600 picture refused at its 23rd scan) costs about what a grey 24-megapixel picture of
// 100 scans does, 1.2 to 1.5 s here. A 24-megapixel progressive photo of ten scans, 10 MB, takes 15
// million (1 s).
inline constexpr qint64 kMaxPictureWork = 32'000'000;

// What a decode on the window's thread may take at most, so that the start never waits long for a
// picture: the work (about 2 ms at the limit), and the pixels of a picture decoded whole (the memory the
// decoder sets up for it). A decode that would take more is left to PlayerPictureDecoder, on a thread of
// its own.
inline constexpr qint64 kQuickPictureWork = 50'000;
inline constexpr qint64 kQuickWholeImagePixels = 500'000;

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
// is no JPEG picture the decoder can read, would need more than kPictureDecodeBound or kMaxPictureWork, has
// more than kMaxPictureScans scans or kMaxPictureSegments segments, or when stop was set while it ran.
QImage decodePlayerPicture(const PlayerPictureFile &file, const std::atomic<bool> *stop = nullptr);

// The same within the limits of a decode on the window's thread (kQuickPictureWork and the pixels):
// nullopt when the decode would take more.
std::optional<QImage> decodePlayerPictureQuickly(const PlayerPictureFile &file);

// The file of picture n (1 to 6) in the program folder, the literal "/tarvo<n>.jpg" appended as it stands.
QString playerPicturePath(const QString &programFolder, int picture);

// Decodes picture files one after another on a thread of its own, and hands each picture to the handler
// on the owner's thread as it is ready. The thread runs at the game's own priority, so the machine's other
// programs do not starve it; begun with startAfterPaint, it never shares the processor with the window's
// first paint. Destroying it stops the decode under way.
class PlayerPictureDecoder final : public QObject {
public:
    using Handler = std::function<void(int picture, const QImage &image)>;

    explicit PlayerPictureDecoder(QObject *parent = nullptr);
    ~PlayerPictureDecoder() override;
    PlayerPictureDecoder(const PlayerPictureDecoder &) = delete;
    PlayerPictureDecoder &operator=(const PlayerPictureDecoder &) = delete;

    // Starts the decode of files (picture number and opened file), in this order; at most once.
    void start(std::vector<std::pair<int, PlayerPictureFile>> files, Handler onDecoded);
    // The same, begun after the next paint of anything of window (at start-up its first), once that pass
    // of events is over and its picture has been handed to the display; never while it is not painted.
    void startAfterPaint(const QWidget &window, std::vector<std::pair<int, PlayerPictureFile>> files,
                         Handler onDecoded);
    // Whether the decoding thread has begun.
    bool hasBegun() const { return thread_.joinable(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QWidget *painted_ = nullptr; // the window whose paint startAfterPaint waits for
    std::vector<std::pair<int, PlayerPictureFile>> waiting_;
    Handler waitingHandler_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace tarvos::platform
