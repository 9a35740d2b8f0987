// tarvos-store-open FOLDER: reads slot 1's profile, the names of all six slots and the autoplay notice
// from FOLDER, as a start and an opened options dialog do, and prints player 1's bank.
// tarvos-store-open make SHAPE FOLDER: writes FOLDER/tarvos.ini of exactly 1 MiB, the size of profiles
// the store always reads and saves:
//   sections  many small sections, each with one key
//   keys      one section with many keys
//   repeats   the same section and key over and over
//   profiles  six full profiles, padded with comment lines
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QString>

#include "common/usage.h"
#include "platform/store/ini_table.h"
#include "platform/store/qt_settings.h"
#include "window/profile_store.h"

namespace {

using tarvos::platform::IniSettingsStore;

constexpr char kUsage[] =
    "usage: tarvos-store-open FOLDER\n"
    "       tarvos-store-open make sections|keys|repeats|profiles FOLDER\n"
    "Reads from FOLDER what a start and an opened options dialog read, and prints player 1's bank;\n"
    "make writes FOLDER/tarvos.ini of exactly 1 MiB, in one of four shapes.\n";

QByteArray filled(const char *shape) {
    const qint64 size = IniSettingsStore::kMaxProfilesSize;
    QByteArray text;
    const auto fits = [&](const QByteArray &more) { return text.size() + more.size() <= size; };
    if (!std::strcmp(shape, "sections")) {
        for (int i = 0;; ++i) {
            const QByteArray more = "[s" + QByteArray::number(i) + "]\nk=1\n";
            if (!fits(more)) break;
            text += more;
        }
    } else if (!std::strcmp(shape, "keys")) {
        text = "[player1]\n";
        for (int i = 0;; ++i) {
            const QByteArray more = "k" + QByteArray::number(i) + "=1\n";
            if (!fits(more)) break;
            text += more;
        }
    } else if (!std::strcmp(shape, "repeats")) {
        while (fits("[player1]\nbank=1\n"))
            text += "[player1]\nbank=1\n";
    } else if (!std::strcmp(shape, "profiles")) {
        tarvos::Profile profile;
        profile.bank = 1000;
        profile.currentplayer = QStringLiteral("PLAYER");
        std::vector<tarvos::platform::ini::KeyValue> keys;
        for (int slot = 1; slot <= 6; ++slot) {
            const QString section = tarvos::profilestore::section(QString::number(slot));
            for (const auto &[key, value] : tarvos::profilestore::toStoredText(profile))
                keys.push_back({section, key, value});
        }
        text = tarvos::platform::ini::edited({}, {}, keys);
    } else {
        return {};
    }
    while (fits(";" + QByteArray(80, 'x') + "\n"))
        text += ";" + QByteArray(80, 'x') + "\n";
    return text + QByteArray(size - text.size(), '\n');
}

} // namespace

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    if (argc == 4 && !std::strcmp(argv[1], "make")) {
        const QByteArray text = filled(argv[2]);
        QDir().mkpath(QString::fromLocal8Bit(argv[3]));
        QFile file(QDir(QString::fromLocal8Bit(argv[3])).filePath("tarvos.ini"));
        if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write a file of shape %s to %s\n", argv[2], argv[3]);
            return 2;
        }
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const IniSettingsStore store(QString::fromLocal8Bit(argv[1]));
    tarvos::Profile profile;
    tarvos::profilestore::load(store, QStringLiteral("1"), profile);
    int named = 0;
    for (int slot = 1; slot <= 6; ++slot)
        named += !store.value("tarvos", tarvos::profilestore::section(QString::number(slot)), "currentplayer")
                      .isEmpty();
    const QString notice = store.value("kestrun", "notice", "autoplay");
    std::printf("bank %d, %d named slots, notice \"%s\"\n", int(profile.bank), named, qPrintable(notice));
    return 0;
}
