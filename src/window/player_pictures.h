// Reading the player's own pictures for the reel strips.
#pragma once

#include <QPixmap>
#include <QString>

namespace tarvos {

// The picture file as a cell shows it: its top-left 125 x 125 pixels at most, decoded without
// reading more of the file than that part needs. Null when the file is missing or is no JPEG picture.
QPixmap readPlayerPicture(const QString &path);

// The file of picture n (1 to 6) in the program folder, the literal "/tarvo<n>.jpg" appended as it stands.
QString playerPicturePath(const QString &programFolder, int picture);

} // namespace tarvos
