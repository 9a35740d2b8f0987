// The player's pictures as the tests read them: a file opened and decoded in one call.
#pragma once

#include <QImage>
#include <QString>

#include "platform/pictures/player_pictures.h"

namespace tarvos::support {

// PlayerPictureFile::open and decodePlayerPicture in one.
inline QImage readPlayerPicture(const QString &path) {
    return platform::decodePlayerPicture(platform::PlayerPictureFile::open(path));
}

} // namespace tarvos::support
