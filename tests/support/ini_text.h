// Settings files as tests write and read them, through the store's own table and edit: the text of
// a file for the given sections, and the sections a file's text holds.
#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace tarvos::support {

struct IniSection {
    QString name;
    std::vector<std::pair<QString, QString>> entries; // key, value in file order
};

// The text the store writes for these sections into an empty file.
QByteArray iniText(const std::vector<IniSection> &sections);
// The sections of a file's text, in the order of their first lines; none when it cannot be read.
std::vector<IniSection> iniSections(const QByteArray &text);
// One value of a file's text; empty when it has none.
QString iniValue(const QByteArray &text, const QString &section, const QString &key);

} // namespace tarvos::support
