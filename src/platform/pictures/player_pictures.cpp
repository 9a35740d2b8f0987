#include "platform/pictures/player_pictures.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

namespace tarvos::platform {

namespace {

constexpr int kCell = kShownPicturePx;

// What one decode may take; a limit below 0 is none.
struct DecodeLimits {
    qint64 work = -1;
    qint64 wholeImagePixels = -1;
    const std::atomic<bool> *stop = nullptr;
};

enum class Outcome {
    picture,
    none,       // no picture: not a JPEG libjpeg reads, beyond a bound, or stopped
    takesLonger // beyond the limits of this decode, within the bounds
};

// One decode with libjpeg: the decompressor and the parts we give it, the error handler that jumps back
// out of it, the source that reads the file and the progress hook that watches its work. libjpeg reads the
// markers, counts the scans and decodes; this only stops it where a limit is passed.
struct Decode {
    struct Errors : jpeg_error_mgr {
        std::jmp_buf jump;
    };
    struct Source : jpeg_source_mgr {
        int fd = -1;
        qint64 offset = 0;   // where the next read starts in the file
        qint64 lastRead = 0; // bytes of the last read, counted as work once they are used up
        std::array<JOCTET, 16 * 1024> buffer{};
    };

    jpeg_decompress_struct cinfo{};
    Errors errors{};
    Source source{};
    jpeg_progress_mgr progress{};
    DecodeLimits limits;
    int segments = 0;
    qint64 work = 0;      // what the decoder has worked through so far, in the units of kMaxPictureWork
    int scansCounted = 0; // the scans whose blocks are in work
    Outcome failure = Outcome::none; // what a jump out of libjpeg means

    Decode(int fd, const DecodeLimits &decodeLimits) : limits(decodeLimits) {
        cinfo.err = jpeg_std_error(&errors);
        errors.error_exit = [](j_common_ptr c) { std::longjmp(of(c).errors.jump, 1); };
        // Warnings of damaged data are neither printed nor fatal: the picture shows what decodes.
        errors.output_message = [](j_common_ptr) {};
        cinfo.client_data = this; // kept by jpeg_create_decompress
        source.fd = fd;
        source.init_source = [](j_decompress_ptr) {};
        source.fill_input_buffer = fill;
        source.skip_input_data = skip;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = [](j_decompress_ptr) {};
        progress.progress_monitor = watch;
    }
    // Also after a failed or no jpeg_create_decompress: a decompressor without memory is left alone.
    ~Decode() { jpeg_destroy_decompress(&cinfo); }
    Decode(const Decode &) = delete;
    Decode &operator=(const Decode &) = delete;

    static Decode &of(j_common_ptr c) { return *static_cast<Decode *>(c->client_data); }
    static Decode &of(j_decompress_ptr c) { return *static_cast<Decode *>(c->client_data); }

    [[noreturn]] void fail(Outcome why) {
        failure = why;
        std::longjmp(errors.jump, 1);
    }
    void checkStop() {
        if (limits.stop && limits.stop->load(std::memory_order_relaxed)) fail(Outcome::none);
    }
    // Takes on work of the kind the decoder is reading, and stops it where a bound is passed.
    void addWork(qint64 units) {
        work += units * (cinfo.arith_code ? kArithmeticWorkWeight : 1);
        if (work > kMaxPictureWork) fail(Outcome::none);
        if (limits.work >= 0 && work > limits.work) fail(Outcome::takesLonger);
    }

    static boolean fill(j_decompress_ptr c) {
        Decode &d = of(c);
        d.checkStop();
        // The bytes read before are used up now; skipped ones are not counted.
        d.addWork(std::exchange(d.source.lastRead, 0));
        ssize_t n;
        do
            n = ::pread(d.source.fd, d.source.buffer.data(), d.source.buffer.size(), d.source.offset);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            // The file ends early: an end of image, so the picture shows what came before (as libjpeg's own
            // sources do).
            WARNMS(c, JWRN_JPEG_EOF);
            d.source.buffer[0] = 0xFF;
            d.source.buffer[1] = JPEG_EOI;
            n = 2;
        } else {
            d.source.offset += n;
            d.source.lastRead = n;
        }
        d.source.next_input_byte = d.source.buffer.data();
        d.source.bytes_in_buffer = static_cast<std::size_t>(n);
        return TRUE;
    }

    // What is skipped is passed over in the file, not read.
    static void skip(j_decompress_ptr c, long count) {
        Decode &d = of(c);
        if (count <= 0) return;
        const auto n = static_cast<std::size_t>(count);
        if (n <= d.source.bytes_in_buffer) {
            d.source.next_input_byte += n;
            d.source.bytes_in_buffer -= n;
            return;
        }
        d.source.offset += static_cast<qint64>(n - d.source.bytes_in_buffer);
        d.source.bytes_in_buffer = 0;
    }

    static int readByte(j_decompress_ptr c) {
        jpeg_source_mgr &src = *c->src;
        if (src.bytes_in_buffer == 0) (*src.fill_input_buffer)(c);
        --src.bytes_in_buffer;
        return *src.next_input_byte++;
    }

    static boolean countSegment(j_decompress_ptr c) {
        Decode &d = of(c);
        if (++d.segments > kMaxPictureSegments) d.fail(Outcome::none);
        const int high = readByte(c);
        const int length = high << 8 | readByte(c);
        skip(c, length - 2);
        return TRUE;
    }

    // Called by libjpeg before each step of its work: every row of blocks it reads and every scan it
    // starts, and every output row. A picture decoded whole is here first for each scan once the scan's
    // header is read and before its first row: the blocks the scan covers (all those of its components)
    // are its work.
    static void watch(j_common_ptr c) {
        Decode &d = of(c);
        d.checkStop();
        j_decompress_ptr cinfo = &d.cinfo;
        if (cinfo->input_scan_number > kMaxPictureScans) d.fail(Outcome::none);
        if (jpeg_has_multiple_scans(cinfo) && cinfo->input_scan_number > d.scansCounted) {
            d.scansCounted = cinfo->input_scan_number;
            d.addWork(qint64(cinfo->MCUs_per_row) * cinfo->MCU_rows_in_scan * cinfo->blocks_in_MCU);
        }
    }

    // The decode itself. Nothing here or in the hooks holds an object that a jump out of libjpeg would
    // have to destroy; picture is the caller's.
    Outcome run(QImage &picture) {
        if (setjmp(errors.jump)) return failure;
        failure = Outcome::none;
        jpeg_create_decompress(&cinfo);
        // Whatever the decoder would keep beyond this, it refuses (it has no backing store to spill to).
        cinfo.mem->max_memory_to_use = static_cast<long>(kPictureDecodeBound);
        cinfo.src = &source;
        cinfo.progress = &progress;
        // Comment and application segments are counted and skipped; APP0 (JFIF) and APP14 (Adobe), which
        // tell the colours, libjpeg reads itself.
        jpeg_set_marker_processor(&cinfo, JPEG_COM, countSegment);
        for (int n = 1; n <= 15; ++n)
            if (n != 14) jpeg_set_marker_processor(&cinfo, JPEG_APP0 + n, countSegment);
        jpeg_read_header(&cinfo, TRUE);
        // A picture decoded whole (progressive, or one component a scan) is read to its end before its
        // first row; one decoded from the top, only as far as the rows of the cell.
        const bool whole = jpeg_has_multiple_scans(&cinfo);
        const qint64 width = cinfo.image_width;
        const qint64 band = 8 * std::max(1, cinfo.max_v_samp_factor);
        const qint64 rows = whole ? cinfo.image_height
                                  : std::min<qint64>(cinfo.image_height, (kCell + band - 1) / band * band);
        if (whole && limits.wholeImagePixels >= 0 && width * rows > limits.wholeImagePixels)
            fail(Outcome::takesLonger);
        // Decoded from the top, the work is the blocks of the cell's rows, across the whole width.
        if (!whole) {
            qint64 blocks = 0;
            for (int i = 0; i < cinfo.num_components; ++i) {
                const jpeg_component_info &component = cinfo.comp_info[i];
                blocks +=
                    qint64(component.width_in_blocks) * ((rows + band - 1) / band) * component.v_samp_factor;
            }
            addWork(blocks);
        }
        const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        jpeg_start_decompress(&cinfo);
        // Only the columns of the cell go through the inverse transform and the colour conversion (libjpeg
        // widens them to whole blocks), and only its rows are read.
        const auto shownWidth = std::min<JDIMENSION>(cinfo.output_width, kCell);
        const auto shownHeight = std::min<JDIMENSION>(cinfo.output_height, kCell);
        if (cinfo.output_width > shownWidth) {
            JDIMENSION x = 0, w = shownWidth;
            jpeg_crop_scanline(&cinfo, &x, &w);
        }
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                    cinfo.output_width * cinfo.output_components, 1);
        picture = QImage(static_cast<int>(shownWidth), static_cast<int>(shownHeight), QImage::Format_RGB888);
        if (picture.isNull()) fail(Outcome::none);
        while (cinfo.output_scanline < shownHeight) {
            const JDIMENSION y = cinfo.output_scanline;
            if (jpeg_read_scanlines(&cinfo, row, 1) != 1) fail(Outcome::none);
            uchar *out = picture.scanLine(static_cast<int>(y));
            const JSAMPLE *in = row[0];
            if (cmyk) {
                // CMYK as Photoshop writes it, and other encoders with it, stores each ink inverted:
                // 255 - C and so on. Red is then C' x K' / 255.
                for (JDIMENSION x = 0; x < shownWidth; ++x, in += 4)
                    for (int k = 0; k < 3; ++k)
                        *out++ = static_cast<uchar>((in[k] * in[3] + 127) / 255);
            } else {
                std::copy_n(in, shownWidth * 3, out);
            }
        }
        return Outcome::picture;
    }
};

Outcome decode(const PlayerPictureFile &file, const DecodeLimits &limits, QImage &picture) {
    if (!file.isOpen()) return Outcome::none;
    const auto d = std::make_unique<Decode>(file.descriptor(), limits);
    QImage decoded;
    const Outcome outcome = d->run(decoded);
    if (outcome == Outcome::picture) picture = std::move(decoded);
    return outcome;
}

} // namespace

PlayerPictureFile::~PlayerPictureFile() {
    if (fd_ >= 0) ::close(fd_);
}

PlayerPictureFile &PlayerPictureFile::operator=(PlayerPictureFile &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

PlayerPictureFile PlayerPictureFile::open(const QString &path) {
    PlayerPictureFile file;
    // Opened without waiting, so a pipe under a picture's name does not hold the start; then only a
    // regular file of a bounded size is kept.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPictureFileBytes) {
        ::close(fd);
        return file;
    }
    file.fd_ = fd;
    return file;
}

QImage decodePlayerPicture(const PlayerPictureFile &file, const std::atomic<bool> *stop) {
    DecodeLimits limits;
    limits.stop = stop;
    QImage picture;
    decode(file, limits, picture);
    return picture;
}

std::optional<QImage> decodePlayerPictureQuickly(const PlayerPictureFile &file) {
    DecodeLimits limits;
    limits.work = kQuickPictureWork;
    limits.wholeImagePixels = kQuickWholeImagePixels;
    QImage picture;
    if (decode(file, limits, picture) == Outcome::takesLonger) return std::nullopt;
    return picture;
}

QString playerPicturePath(const QString &programFolder, int picture) {
    return programFolder + QStringLiteral("/tarvo") + QString::number(picture) + QStringLiteral(".jpg");
}

PlayerPictureDecoder::PlayerPictureDecoder(QObject *parent) : QObject(parent) {}

PlayerPictureDecoder::~PlayerPictureDecoder() {
    if (painted_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void PlayerPictureDecoder::start(std::vector<std::pair<int, PlayerPictureFile>> files, Handler onDecoded) {
    if (thread_.joinable() || files.empty()) return;
    // The game's own priority, which the thread inherits: a lower one would leave the pictures waiting
    // for minutes while other programs keep the processors busy.
    thread_ = std::thread([this, files = std::move(files), onDecoded = std::move(onDecoded)]() mutable {
        for (auto &entry : files) {
            if (stop_) return;
            // Named apart from the pair rather than bound to it: clang 14 lets no lambda capture a
            // structured binding.
            const int picture = entry.first;
            QImage image = decodePlayerPicture(entry.second, &stop_);
            entry.second = PlayerPictureFile();
            // Handed over on the owner's thread; a call still queued when the owner is gone is dropped.
            QMetaObject::invokeMethod(
                this, [picture, image = std::move(image), onDecoded] { onDecoded(picture, image); },
                Qt::QueuedConnection);
        }
    });
}

void PlayerPictureDecoder::startAfterPaint(const QWidget &window,
                                           std::vector<std::pair<int, PlayerPictureFile>> files,
                                           Handler onDecoded) {
    if (painted_ || thread_.joinable() || files.empty()) return;
    painted_ = &window;
    waiting_ = std::move(files);
    waitingHandler_ = std::move(onDecoded);
    // Every paint of the application passes here, so the first of any control of the window is seen,
    // whichever of them covers it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool PlayerPictureDecoder::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Paint || !painted_) return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || widget->window() != painted_) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    painted_ = nullptr;
    // Begun once the pass that paints is over, so the decode does not share the processor with the
    // rest of the paint and its copy to the display.
    QMetaObject::invokeMethod(
        this, [this] { start(std::move(waiting_), std::move(waitingHandler_)); }, Qt::QueuedConnection);
    return false;
}

} // namespace tarvos::platform
