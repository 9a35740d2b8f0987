#include "assets/assets.h"

#include <QFile>
#include <QResource>

#include "assets/catalog.h"
#include "assets/pixels.h"

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be used outside any
// namespace.
static void registerBuiltInResources() {
    Q_INIT_RESOURCE(tarvos_assets);
    Q_INIT_RESOURCE(tarvos_pixels);
}

namespace tarvos::assets {

void init() {
    if (!QFile::exists(wavePath(101)) || !QFile::exists(QStringLiteral(":/pixels/background.png.tpx")))
        registerBuiltInResources();
}

QPixmap picture(const QString &name) {
    // The pixels are stored uncompressed in the program, which keeps them for the whole run: the
    // picture shows them where they are, and only the parts that are drawn are ever read.
    const QResource pixels(QStringLiteral(":/pixels/") + name + QStringLiteral(".tpx"));
    if (pixels.isValid() && pixels.compressionAlgorithm() == QResource::NoCompression) {
        const QImage image = unpackPixels(pixels.data(), pixels.size());
        if (!image.isNull()) return QPixmap::fromImage(image);
    }
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

} // namespace tarvos::assets
