#include "assets/assets.h"

#include <QFile>

#include "assets/catalog.h"

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be used outside any
// namespace.
static void registerBuiltInResources() {
    Q_INIT_RESOURCE(tarvos_assets);
}

namespace tarvos::assets {

void init() {
    if (!QFile::exists(wavePath(101))) registerBuiltInResources();
}

} // namespace tarvos::assets
