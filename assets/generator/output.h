// Writes every built-in picture and sound, and the shipped pictures, into one folder.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tarvos::assetgen {

// The picture of the catalogue named name (e.g. "reel1.png"); a null image for an unknown name.
QImage catalogPicture(const QString &name);

// The file bytes of a picture: PNG without any text or time chunk, or JPEG at a fixed quality.
QByteArray encode(const QImage &image, const QString &name);

// Writes root/pictures/<name>, its decoded pixels root/pixels/<name>.tpx, root/wave/RESOURCE_ID_<id>
// and root/shipped/<name>; false on any failure.
bool writeAll(const QString &root, QString *error);

} // namespace tarvos::assetgen
