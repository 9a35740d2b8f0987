// The 27 built-in sounds sound101 to sound127, read once at start and kept in memory.
#pragma once

#include <array>
#include <functional>

#include <QByteArray>
#include <QString>

namespace tarvos {

class SoundTable {
public:
    static constexpr int kFirst = 101;
    static constexpr int kLast = 127;
    // The order in which the buffers are filled at start.
    static constexpr std::array<int, 27> kLoadOrder{118, 119, 120, 121, 122, 123, 125, 124, 104,
                                                    105, 110, 101, 109, 102, 111, 107, 108, 106,
                                                    103, 113, 115, 114, 112, 116, 127, 117, 126};
    // The two backgrounds of a free-spin series, the only sounds that loop.
    static constexpr bool loops(int number) { return number == 124 || number == 127; }
    // The built-in resource of a sound: ":/wave/RESOURCE_ID_<number>".
    static QString resourceName(int number);
    // Reads a resource whole; empty when it cannot be read.
    static QByteArray readResource(int number);

    // Fills every buffer once, in kLoadOrder, from read (the built-in resources by default).
    void load(const std::function<QByteArray(int number)> &read = readResource);
    // The buffer of sound<number>; empty for a sound that did not load or a number outside 101..127.
    const QByteArray &buffer(int number) const;

private:
    std::array<QByteArray, kLast - kFirst + 1> buffers_;
    QByteArray none_;
};

} // namespace tarvos
