/*
 * Builds what a window test needs: one QApplication, six flat-coloured player pictures in a
 * temporary folder, and a fixture that creates the game window on the fake services. The
 * constructor prepares the application and the folder, start() creates the window and runs its
 * load(), and GameFixture's helpers then show the window and type keys into it. writeManyScanJpeg
 * is separate: it makes a progressive JPEG with extra copies of its last scan.
 */
#include "support/game_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>

namespace tarvos::support {

void ensureApplication() {
    // An application already created by an earlier test is reused, since only one may exist.
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps argc and argv for its whole life, so they are static rather than locals
    // of this call.
    static int argc = 1;
    static char name[] = "tarvos-test";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QColor playerPictureColour(int picture) {
    static const QColor colours[] = {{0, 0, 0},      {220, 30, 30},  {30, 200, 30}, {30, 30, 220},
                                     {220, 220, 30}, {200, 30, 200}, {30, 200, 200}};
    // Entry 0 and any number outside 1 to 6 give black.
    return picture >= 1 && picture <= 6 ? colours[picture] : colours[0];
}

void writePlayerPicture(const QString &folder, int picture) {
    QImage image(125, 125, QImage::Format_RGB32);
    image.fill(playerPictureColour(picture));
    image.save(folder + QStringLiteral("/tarvo%1.jpg").arg(picture), "JPG", 95);
}

bool writeManyScanJpeg(const QString &path, int width, int height, int scans) {
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(grey)) return false;
    // The toolkit's progression for one component has six scans. Entropy-coded data never holds FF DA,
    // so the last one found starts the last scan, which runs to the end of image (FF D9).
    constexpr int kWritten = 6;
    const qsizetype last = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    // Fewer than six scans cannot be built, because the written six are all kept.
    if (scans < kWritten || last < 0 || !jpeg.endsWith(QByteArray("\xFF\xD9", 2))) return false;
    // The scan runs from its FF DA marker up to, but not including, the final FF D9.
    const QByteArray scan = jpeg.mid(last, jpeg.size() - 2 - last);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(jpeg.left(jpeg.size() - 2));
    // For scans = 8 the file holds the six written scans and two copies of the last, then the end
    // marker.
    for (int n = kWritten; n < scans; ++n)
        file.write(scan);
    file.write(QByteArray("\xFF\xD9", 2));
    return file.flush();
}

// fakes is declared before services_ in the class, so it is built before the bundle refers to it.
UnstartedGameFixture::UnstartedGameFixture() : services_(fakes.services()) {
    ensureApplication();
    fakes.lifetime.folder = programFolder.path();
    for (int n = 1; n <= 6; ++n)
        writePlayerPicture(programFolder.path(), n);
}

UnstartedGameFixture::~UnstartedGameFixture() = default;

bool UnstartedGameFixture::start() {
    // Each call replaces any earlier window.
    window = std::make_unique<Tarvos>(services_);
    return window->load();
}

void GameFixture::activate() {
    w().show();
    w().activateWindow();
    QApplication::setActiveWindow(&w());
}

void GameFixture::typeKey(Qt::Key key) {
    // Without a focused control, the key goes to the window itself.
    QWidget *target = w().focusWidget() ? w().focusWidget() : &w();
    QTest::keyClick(target, key, Qt::NoModifier);
}

} // namespace tarvos::support
