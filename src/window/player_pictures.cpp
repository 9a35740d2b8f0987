#include "window/player_pictures.h"

#include <algorithm>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include "spin/core/tables.h"
#include "window/layout.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

// Reads the file through to the decoder until stop is set; then it reads as ended, so the decoder
// finishes at once with what it has.
class StoppableReader final : public QIODevice {
public:
    StoppableReader(QIODevice &source, const std::atomic<bool> &stop) : source_(source), stop_(stop) {
        QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return source_.isSequential(); }
    qint64 size() const override { return source_.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && source_.seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        if (stop_.load(std::memory_order_relaxed)) return 0;
        return source_.read(data, maxSize);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &source_;
    const std::atomic<bool> &stop_;
};

// Bytes of a device read a block at a time, for a pass through a whole file.
class BlockReader {
public:
    explicit BlockReader(QIODevice &device) : device_(device) {}

    // The next byte, or -1 at the end.
    int get() {
        if (at_ == block_.size()) {
            block_ = device_.read(kBlockBytes);
            at_ = 0;
            if (block_.isEmpty()) return -1;
        }
        return static_cast<unsigned char>(block_[at_++]);
    }
    // Passes over n bytes; false when the device ends first.
    bool skip(qint64 n) {
        const qint64 buffered = std::min<qint64>(n, block_.size() - at_);
        at_ += buffered;
        n -= buffered;
        return n == 0 || device_.skip(n) == n;
    }

private:
    static constexpr qint64 kBlockBytes = 64 * 1024;
    QIODevice &device_;
    QByteArray block_;
    qsizetype at_ = 0;
};

int readByte(QIODevice &device) {
    char c = 0;
    return device.getChar(&c) ? static_cast<unsigned char>(c) : -1;
}

int readWord(QIODevice &device) {
    const int high = readByte(device);
    const int low = readByte(device);
    return high < 0 || low < 0 ? -1 : high << 8 | low;
}

bool isFrameMarker(int marker) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct Component {
    int h = 0;
    int v = 0;
};

qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}

JpegFrame frameOf(int marker, int width, int height, const std::vector<Component> &components,
                  int componentsInFirstScan) {
    JpegFrame frame;
    frame.width = width;
    frame.height = height;
    const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    frame.wholeImage = progressive || componentsInFirstScan < static_cast<int>(components.size());
    int hmax = 1, vmax = 1;
    for (const Component &c : components) {
        hmax = std::max(hmax, c.h);
        vmax = std::max(vmax, c.v);
    }
    // The decoder keeps 64 coefficients of 2 bytes for every 8 x 8 block of every component, padded
    // to whole MCUs: for the whole picture when it is buffered, else for one row of MCUs.
    qint64 coefficients = 0;
    const qint64 mcuRows = ceilDiv(height, 8 * vmax);
    const qint64 mcuColumns = ceilDiv(width, 8 * hmax);
    for (const Component &c : components) {
        const qint64 blocksPerMcu = qint64(c.h) * c.v;
        coefficients += blocksPerMcu * mcuColumns * (frame.wholeImage ? mcuRows : 1) * 64 * 2;
    }
    // Sample rows for the colour conversion and the scan lines handed out, generously.
    const qint64 rowBuffers = qint64(width) * 8 * vmax * 4 * static_cast<qint64>(components.size()) * 2;
    frame.decodeBytes =
        coefficients + rowBuffers + qint64(layout::kCellPicturePx) * layout::kCellPicturePx * 4;
    const qint64 rowsNeeded = std::min<qint64>(height, ceilDiv(layout::kCellPicturePx, 8 * vmax) * 8 * vmax);
    frame.decodePixels = qint64(width) * (frame.wholeImage ? height : rowsNeeded);
    return frame;
}

} // namespace

std::optional<JpegFrame> readJpegFrame(QIODevice &device) {
    if (readByte(device) != 0xFF || readByte(device) != 0xD8) return std::nullopt;
    int frameMarker = 0, width = 0, height = 0;
    std::vector<Component> components;
    for (;;) {
        int marker = readByte(device);
        if (marker != 0xFF) return std::nullopt;
        while (marker == 0xFF)
            marker = readByte(device);
        if (marker < 0 || marker == 0xD9) return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no segment follows
        const int length = readWord(device);
        if (length < 2) return std::nullopt;
        if (isFrameMarker(marker)) {
            if (frameMarker != 0 || length < 8) return std::nullopt;
            frameMarker = marker;
            readByte(device); // sample precision
            height = readWord(device);
            width = readWord(device);
            const int count = readByte(device);
            if (height <= 0 || width <= 0 || count <= 0 || length != 8 + 3 * count) return std::nullopt;
            for (int i = 0; i < count; ++i) {
                readByte(device); // component id
                const int sampling = readByte(device);
                readByte(device); // quantisation table
                const Component c{sampling >> 4, sampling & 0x0F};
                if (sampling < 0 || c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return std::nullopt;
                components.push_back(c);
            }
        } else if (marker == 0xDA) {
            const int inScan = readByte(device);
            if (frameMarker == 0 || inScan <= 0) return std::nullopt;
            return frameOf(frameMarker, width, height, components, inScan);
        } else if (!device.skip(length - 2)) {
            return std::nullopt;
        }
    }
}

int countJpegScans(QIODevice &device, int limit) {
    BlockReader in(device);
    int scans = 0;
    for (;;) {
        // A marker is an FF byte, any fill FFs, and a byte other than 0. The decoder passes over what
        // stands between markers (entropy-coded data, where FF 00 is a data byte, and stray bytes)
        // looking for the next one in just this way, so no scan it meets is missed here.
        int c = in.get();
        while (c >= 0 && c != 0xFF)
            c = in.get();
        while (c == 0xFF)
            c = in.get();
        if (c < 0 || c == 0xD9) return scans;
        if (c == 0x00 || c == 0x01 || (c >= 0xD0 && c <= 0xD8)) continue; // no segment follows
        const int high = in.get();
        const int low = in.get();
        const int length = high < 0 || low < 0 ? -1 : high << 8 | low;
        if (length < 2) return scans;
        if (c == 0xDA && ++scans > limit) return scans;
        // A scan's header is passed over like any segment; its entropy-coded data follows it.
        if (!in.skip(length - 2)) return scans;
    }
}

bool PlayerPictureFile::slow() const {
    return file && frame.decodeBytes <= kPictureDecodeBound &&
           frame.decodePixels > (frame.wholeImage ? kQuickWholeImagePixels : kQuickSequentialPixels);
}

PlayerPictureFile openPlayerPicture(const QString &path) {
    PlayerPictureFile picture;
    // Only a regular file: a pipe or a device would hold the start, or never end.
    if (!QFileInfo(path).isFile()) return picture;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return picture;
    const auto frame = readJpegFrame(*file);
    if (!frame || !file->seek(0)) return picture;
    picture.file = std::move(file);
    picture.frame = *frame;
    return picture;
}

QImage decodePlayerPicture(PlayerPictureFile &picture, const std::atomic<bool> *stop) {
    if (!picture.file || picture.frame.decodeBytes > kPictureDecodeBound) return {};
    std::unique_ptr<StoppableReader> stoppable;
    if (stop) stoppable = std::make_unique<StoppableReader>(*picture.file, *stop);
    QIODevice *device = stoppable ? static_cast<QIODevice *>(stoppable.get()) : picture.file.get();
    // A picture decoded whole is decoded scan by scan, each scan a pass over all of it: their number
    // bounds the work. (A sequential one is read only as far as its top rows, whatever follows them.)
    if (picture.frame.wholeImage) {
        const bool tooMany = countJpegScans(*device, kMaxPictureScans) > kMaxPictureScans;
        if (tooMany || !device->seek(0)) return {};
    }
    QImageReader reader(device, "jpeg");
    // Only JPEG is decoded, and the decoder is asked for the cell's part alone, so a huge picture is
    // neither read whole where the file allows nor refused because of its full size.
    reader.setDecideFormatFromContent(false);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty()) return {};
    reader.setClipRect(
        QRect(0, 0, layout::kCellPicturePx, layout::kCellPicturePx).intersected(QRect(QPoint(), full)));
    return reader.read();
}

QImage readPlayerPicture(const QString &path) {
    PlayerPictureFile picture = openPlayerPicture(path);
    return decodePlayerPicture(picture);
}

QString playerPicturePath(const QString &programFolder, int picture) {
    return programFolder + QStringLiteral("/tarvo") + QString::number(picture) + QStringLiteral(".jpg");
}

PlayerPictureDecoder::PlayerPictureDecoder(QObject *parent) : QObject(parent) {}

PlayerPictureDecoder::~PlayerPictureDecoder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void PlayerPictureDecoder::start(std::vector<std::pair<int, PlayerPictureFile>> files, Handler onDecoded) {
    if (thread_.joinable() || files.empty()) return;
    thread_ = std::thread([this, files = std::move(files), onDecoded = std::move(onDecoded)]() mutable {
        for (auto &entry : files) {
            if (stop_) return;
            // Named apart from the pair rather than bound to it: clang 14 lets no lambda capture a
            // structured binding.
            const int picture = entry.first;
            PlayerPictureFile &file = entry.second;
            QImage image = decodePlayerPicture(file, &stop_);
            file.file.reset();
            // Handed over on the owner's thread; a call still queued when the owner is gone is dropped.
            QMetaObject::invokeMethod(
                this, [picture, image = std::move(image), onDecoded] { onDecoded(picture, image); },
                Qt::QueuedConnection);
        }
    });
}

} // namespace tarvos

namespace tarvos {

namespace {

// A new element of a cell array: the container, place, size and colours of element 1, hidden.
platform::PictureBox *copyOfFirst(const platform::PictureBox *first, int reelNumber, int k) {
    auto *cell = new platform::PictureBox(first->parentWidget());
    cell->setObjectName(QStringLiteral("fam%1_%2").arg(reelNumber).arg(k));
    cell->setGeometry(first->geometry());
    cell->setBackgroundColour(first->backgroundColour());
    cell->hide();
    return cell;
}

} // namespace

void Tarvos::layPlayerPictures() {
    const auto create = [](auto &cells, int reelNumber, int k) {
        cells[static_cast<std::size_t>(k)] = copyOfFirst(cells[1], reelNumber, k);
        cells[static_cast<std::size_t>(k)]->show();
    };
    for (int k = 2; k <= 9; ++k) {
        create(fam1, 1, k);
        create(fam2, 2, k);
    }
    for (int k = 2; k <= 14; ++k)
        create(fam3, 3, k);
    for (int k = 2; k <= 13; ++k) {
        create(fam4, 4, k);
        create(fam5, 5, k);
    }
    // Each file is read and decoded once, and all its cells show the one picture. A file that takes
    // long to decode is decoded beside the start-up; its cells show their ground until it is ready.
    const QString folder = services.lifetime.programFolder();
    std::array<QPixmap, 7> pictures;
    std::vector<std::pair<int, PlayerPictureFile>> slow;
    for (int n = 1; n <= 6; ++n) {
        PlayerPictureFile file = openPlayerPicture(playerPicturePath(folder, n));
        if (file.slow())
            slow.emplace_back(n, std::move(file));
        else
            pictures[static_cast<std::size_t>(n)] = QPixmap::fromImage(decodePlayerPicture(file));
    }
    // Reel 1 to 5, and within a reel element 1 upward.
    const auto eachCell = [this](const auto &visit) {
        for (int reelNumber = 1; reelNumber <= 5; ++reelNumber)
            for (int k = 1; k <= spin::picturecellcount[reelNumber]; ++k)
                visit(fam(reelNumber, k), spin::picturecells[reelNumber][k - 1]);
    };
    // The picture, then the place.
    eachCell([&](platform::PictureBox *box, const spin::PictureCell &at) {
        box->setPicture(pictures[static_cast<std::size_t>(at.picture)]);
        platform::moveTwips(box, 0, at.cell * layout::kCell);
    });
    pictureDecoder.start(std::move(slow), [eachCell](int picture, const QImage &image) {
        const QPixmap pixmap = QPixmap::fromImage(image);
        eachCell([&](platform::PictureBox *box, const spin::PictureCell &at) {
            if (at.picture == picture) box->setPicture(pixmap);
        });
    });
}

} // namespace tarvos
