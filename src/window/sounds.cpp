/*
 * Keeps the built-in sounds in an array indexed by number minus kFirst, filled once through a
 * reader function and then looked up by number.
 */
#include "window/sounds.h"

#include <QFile>

namespace tarvos {

QString SoundTable::resourceName(int number) {
    return QStringLiteral(":/wave/RESOURCE_ID_") + QString::number(number);
}

QByteArray SoundTable::readResource(int number) {
    QFile file(resourceName(number));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void SoundTable::load(const std::function<QByteArray(int number)> &read) {
    for (const int number : kLoadOrder)
        buffers_[static_cast<std::size_t>(number - kFirst)] = read(number);
}

const QByteArray &SoundTable::buffer(int number) const {
    // A number outside 101..127 gets the empty member, so callers always receive a valid
    // reference.
    if (number < kFirst || number > kLast) return none_;
    return buffers_[static_cast<std::size_t>(number - kFirst)];
}

} // namespace tarvos
