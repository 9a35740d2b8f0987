// The resource library of the built-in pictures and sounds.
#pragma once

#include <QPixmap>
#include <QString>

namespace tarvos::assets {

// Makes sure the built-in resources are registered. They register themselves when the program starts;
// calling this as well is harmless and keeps a program that links the library in an unusual way working.
void init();

// The built-in picture of that name (as in ":/pictures/<name>"), from its pixels decoded at build time;
// decoded from the picture file when those are missing. Null for a name that is no built-in picture.
QPixmap picture(const QString &name);

} // namespace tarvos::assets
