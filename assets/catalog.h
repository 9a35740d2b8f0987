// Every built-in picture and sound of the game, by the resource name the game loads it with. The generator
// writes exactly these files and the resource list compiles exactly these, so a name cannot drift.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QList>
#include <QString>

namespace tarvos::assets {

// One built-in picture: its resource path below ":/pictures/" and its size in pixels.
struct PictureEntry {
    std::string_view name; // file name inside :/pictures/, with its extension
    int width;             // pixels
    int height;            // pixels
};

// The five reel strips are 29 cells of 125 x 125.
constexpr int kCellPixels = 125;
constexpr int kStripCells = 29;
constexpr int kStripHeight = kCellPixels * kStripCells;

// The window's client area that the background covers.
constexpr int kBackgroundWidth = 807;
constexpr int kBackgroundHeight = 557;

// Sizes of the faces, from the controls' twips at 15 twips to the pixel.
constexpr int kButtonWidth = 89;  // bet and autoplay buttons, 1335 twips
constexpr int kButtonHeight = 40; // 600 twips
constexpr int kMarkerWidth = 45;  // line markers
constexpr int kMarkerHeight = 25;
constexpr int kCardWidth = 100; // the aces and the joker
constexpr int kCardHeight = 153;
constexpr int kSuitPixels = 50; // suit symbols

// Pictures that are numbered families: "<stem><n>.<ext>" for n from 1 to count.
struct PictureFamily {
    std::string_view stem;
    std::string_view extension;
    int count;
    int width;
    int height;
};

constexpr std::array<PictureFamily, 8> kPictureFamilies{{
    {"reel", "png", 5, kCellPixels, kStripHeight},
    {"imagelist1_", "png", 13, kCellPixels, kCellPixels},  // 1-12 turning scatter, 13 empty cell
    {"imagelist2_", "png", 22, kCellPixels, kCellPixels},  // 1-6 turning wild, 7-22 multiplier labels
    {"linepics_", "png", 50, kMarkerWidth, kMarkerHeight}, // 1-25 lit, 26-50 grey
    {"play", "png", 6, kButtonWidth, kButtonHeight},       // bets 1, 2, 3, 5, 10, 20
    {"payline", "png", 5, 90, 40},                         // 1, 5, 10, 15, 25 lines
    {"cards_", "jpg", 5, kCardWidth, kCardHeight},         // aces of hearts, clubs, diamonds, spades; joker
    {"suits_", "png", 4, kSuitPixels, kSuitPixels},        // hearts, clubs, diamonds, spades
}};

constexpr std::array<PictureEntry, 18> kSinglePictures{{
    {"background.png", kBackgroundWidth, kBackgroundHeight},
    {"icon.png", 64, 64},
    {"icon32.png", 32, 32},
    {"autoplayon.png", kButtonWidth, kButtonHeight},
    {"autoplayoff.png", kButtonWidth, kButtonHeight},
    {"coinsin.png", 90, 40},
    {"notes.png", 90, 40},
    {"doublebutton.png", 90, 80},
    {"takewin.png", 140, 40},
    {"lablastbet.png", 123, 21}, // 1845 x 315 twips
    {"labthiswin.png", 186, 20}, // 2790 x 300 twips
    {"gamblepanel.png", 254, 375},
    {"betred.png", 64, 26},
    {"betblack.png", 64, 26},
    {"cancelbet.png", 100, 26},
    {"gamblewin.png", 150, 30},
    {"gamblelose.png", 150, 30},
    {"paytable.png", 600, 453},
}};

// The player's default pictures and the reel ground, copied beside the executable.
constexpr std::array<std::string_view, 7> kShippedPictures{
    "tarvo1.jpg", "tarvo2.jpg", "tarvo3.jpg", "tarvo4.jpg", "tarvo5.jpg", "tarvo6.jpg", "back.jpg"};

// One built-in sound: a mono PCM WAVE image named "RESOURCE_ID_<id>".
struct SoundEntry {
    int id;           // 101 to 127
    int bits;         // 8 (unsigned) or 16 (signed)
    int rate;         // samples per second
    int milliseconds; // length
    bool looped;      // played as a repeating background
};

constexpr std::array<SoundEntry, 27> kSounds{{
    {101, 8, 11025, 2200, false},  {102, 8, 11025, 1400, false}, {103, 8, 11025, 1600, false},
    {104, 8, 11025, 2200, false},  {105, 8, 11025, 3000, false}, {106, 8, 11025, 3300, false},
    {107, 8, 11025, 4900, false},  {108, 8, 11025, 4900, false}, {109, 8, 11025, 5000, false},
    {110, 8, 11025, 5000, false},  {111, 8, 11025, 5200, false}, {112, 8, 11025, 4700, false},
    {113, 8, 11025, 8000, false},  {114, 8, 11025, 8200, false}, {115, 8, 11025, 16500, false},
    {116, 8, 11025, 18900, false}, {117, 8, 12048, 200, false},  {118, 16, 11025, 800, false},
    {119, 16, 11025, 800, false},  {120, 16, 11025, 800, false}, {121, 16, 11025, 800, false},
    {122, 16, 11025, 800, false},  {123, 8, 11025, 3000, false}, {124, 8, 11025, 21700, true},
    {125, 16, 22050, 100, false},  {126, 8, 11025, 600, false},  {127, 8, 11025, 12700, true},
}};

// Samples in a sound of the catalogue.
constexpr int sampleCount(const SoundEntry &s) {
    return static_cast<int>((static_cast<std::int64_t>(s.rate) * s.milliseconds + 500) / 1000);
}

// Every built-in picture: the single ones, then the families in order, numbered from 1.
struct NamedPicture {
    QString name;
    int width;
    int height;
};
inline QList<NamedPicture> allPictures() {
    QList<NamedPicture> all;
    for (const PictureEntry &p : kSinglePictures)
        all.append(
            {QString::fromLatin1(p.name.data(), static_cast<qsizetype>(p.name.size())), p.width, p.height});
    for (const PictureFamily &f : kPictureFamilies) {
        for (int n = 1; n <= f.count; ++n) {
            all.append(
                {QStringLiteral("%1%2.%3")
                     .arg(QLatin1String(f.stem.data(), static_cast<qsizetype>(f.stem.size())))
                     .arg(n)
                     .arg(QLatin1String(f.extension.data(), static_cast<qsizetype>(f.extension.size()))),
                 f.width, f.height});
        }
    }
    return all;
}

inline QString wavePath(int id) {
    return QStringLiteral(":/wave/RESOURCE_ID_%1").arg(id);
}
inline QString picturePath(std::string_view name) {
    return QStringLiteral(":/pictures/") +
           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace tarvos::assets
