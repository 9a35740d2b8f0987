/*
 * Produces the generator's output folder. catalogPicture maps a catalogue file name to its drawing
 * function, first through a table of fixed names and then through numbered families such as
 * reel<n>.png. encode turns a picture into bytes that depend on its pixels alone, and writeFile
 * stores bytes only when they differ from the file on disk. writeAll runs them in a fixed order
 * (catalogue pictures, then shipped pictures, then sounds) and stops at the first failure, leaving
 * its reason in *error.
 */
#include "output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include "assets/catalog.h"
#include "assets/pixels.h"
#include "faces.h"
#include "gamble.h"
#include "paytable.h"
#include "reels.h"
#include "sounds.h"
#include "symbols.h"

namespace tarvos::assetgen {

namespace {

// "stem<n>.ext" gives n for the given stem, else 0.
int numberOf(const QString &name, const char *stem) {
    // The stem goes into the pattern as it stands, and the match is anchored at both ends. With
    // stem "reel", "reel3.png" gives 3, while "reel.png", "reel3.gif" and "xreel3.png" give 0;
    // toInt drops a leading zero, so "reel03.png" also gives 3.
    const QRegularExpression re(QStringLiteral("^%1(\\d+)\\.(png|jpg)$").arg(QLatin1String(stem)));
    const QRegularExpressionMatch m = re.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error) {
    QFile f(path);
    // Rewriting a file with the same bytes would still touch it; leave identical files alone so that
    // the resource compiler does not run again for nothing.
    if (f.open(QIODevice::ReadOnly) && f.readAll() == bytes) return true;
    f.close();
    // The new bytes go to a temporary file in the same folder, renamed over the old one once whole: the
    // resource compiler, or another run of the generator, never reads a file cut short.
    QSaveFile out(path);
    // A failed open, a short write and a failed commit all end here; the QSaveFile is destroyed
    // uncommitted, so the old file stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error) *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

QImage catalogPicture(const QString &name) {
    // Built once, on first use. The capture-less lambdas convert to plain function pointers, which
    // lets pictures drawn with an argument share the table with the others.
    static const QHash<QString, QImage (*)()> singles{
        {QStringLiteral("background.png"), backgroundPicture},
        {QStringLiteral("icon.png"), [] { return iconPicture(64); }},
        {QStringLiteral("icon32.png"), [] { return iconPicture(32); }},
        {QStringLiteral("autoplayon.png"), autoplayOnButton},
        {QStringLiteral("autoplayoff.png"), autoplayOffButton},
        {QStringLiteral("coinsin.png"), coinsButton},
        {QStringLiteral("notes.png"), notesButton},
        {QStringLiteral("doublebutton.png"), doubleUpButton},
        {QStringLiteral("takewin.png"), takeWinButton},
        {QStringLiteral("lablastbet.png"), lastBetCaption},
        {QStringLiteral("labthiswin.png"), thisWinCaption},
        {QStringLiteral("gamblepanel.png"), gamblePanel},
        {QStringLiteral("betred.png"), redButton},
        {QStringLiteral("betblack.png"), blackButton},
        {QStringLiteral("cancelbet.png"), collectButton},
        {QStringLiteral("gamblewin.png"), winBanner},
        {QStringLiteral("gamblelose.png"), loseBanner},
        {QStringLiteral("paytable.png"), [] { return paytablePicture(); }},
        {QStringLiteral("back.jpg"), [] { return cellPicture(Art::Plain); }},
    };
    if (const auto it = singles.find(name); it != singles.end()) return it.value()();
    // The painted strip is looked up by n itself, so reel1 to reel<spin::reels> reach entries 1 to
    // spin::reels. Any other n matches none of the later stems and ends at the null image.
    if (int n = numberOf(name, "reel"); n >= 1 && n <= spin::reels)
        return stripPicture(spin::paintedstrips[std::size_t(n)]);
    if (int n = numberOf(name, "imagelist1_"); n >= 1) return scatterListPicture(n);
    if (int n = numberOf(name, "imagelist2_"); n >= 1) return wildListPicture(n);
    if (int n = numberOf(name, "linepics_"); n >= 1) return linePicture(n);
    if (int n = numberOf(name, "play"); n >= 1) return betButton(n);
    if (int n = numberOf(name, "payline"); n >= 1) return lineButton(n);
    if (int n = numberOf(name, "cards_"); n >= 1) return cardPicture(n);
    if (int n = numberOf(name, "suits_"); n >= 1) return suitPicture(n);
    if (int n = numberOf(name, "tarvo"); n >= 1) return playerPicture(n);
    // A null image is 0 x 0, so writeAll reports an unknown name as a wrong size for any catalogue
    // entry listed larger than that.
    return {};
}

QByteArray encode(const QImage &image, const QString &name) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, name.endsWith(QLatin1String(".jpg")) ? "jpeg" : "png");
    QImage clean = image;
    // No text chunks and a fixed density, so the file depends on the pixels alone.
    for (const QString &key : clean.textKeys())
        clean.setText(key, QString());
    // 3780 dots per metre is 96 dots per inch; fixing it keeps the source image's density out of
    // the file.
    clean.setDotsPerMeterX(3780);
    clean.setDotsPerMeterY(3780);
    if (name.endsWith(QLatin1String(".jpg"))) {
        // The quality and the optimised write are set for JPEG only; the PNG writer keeps its
        // defaults.
        writer.setQuality(92);
        writer.setOptimizedWrite(true);
    }
    writer.write(clean);
    return bytes;
}

bool writeAll(const QString &root, QString *error) {
    const QDir dir(root);
    for (const char *sub : {"pictures", "pixels", "wave", "shipped"}) {
        if (!dir.mkpath(QLatin1String(sub))) {
            if (error) *error = QStringLiteral("cannot create %1/%2").arg(root, QLatin1String(sub));
            return false;
        }
    }
    for (const assets::NamedPicture &pic : assets::allPictures()) {
        const QImage image = catalogPicture(pic.name);
        // Each picture is checked against the catalogue's recorded size, so a drawing that changes
        // size stops the run before a file of the wrong size is written.
        if (image.width() != pic.width || image.height() != pic.height) {
            if (error)
                *error = QStringLiteral("%1 came out %2 x %3")
                             .arg(pic.name)
                             .arg(image.width())
                             .arg(image.height());
            return false;
        }
        const QByteArray file = encode(image, pic.name);
        if (!writeFile(dir.filePath(QStringLiteral("pictures/") + pic.name), file, error)) return false;
        // What the game shows is the file as it decodes (a JPEG's losses included), ready to copy.
        if (!writeFile(dir.filePath(QStringLiteral("pixels/") + pic.name + QStringLiteral(".tpx")),
                       assets::packPixels(QImage::fromData(file)), error))
            return false;
    }
    for (std::string_view shipped : assets::kShippedPictures) {
        const QString name = QString::fromLatin1(shipped.data(), qsizetype(shipped.size()));
        // Shipped pictures are encoded the same way but get no size check and no .tpx pixel file.
        if (!writeFile(dir.filePath(QStringLiteral("shipped/") + name), encode(catalogPicture(name), name),
                       error))
            return false;
    }
    for (const assets::SoundEntry &s : assets::kSounds) {
        // Sound files are named by the entry's id alone, with no extension, and hold the bytes
        // that soundImage returns.
        if (!writeFile(dir.filePath(QStringLiteral("wave/RESOURCE_ID_%1").arg(s.id)), soundImage(s.id),
                       error))
            return false;
    }
    return true;
}

} // namespace tarvos::assetgen
