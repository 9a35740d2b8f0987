// The rules of the double-up gamble: which bet a drawn suit wins, by what factor and with what sound,
// the card pictures, the history strip of the last five suits, the banners and the one pause.
#pragma once

#include <array>
#include <cstdint>

namespace tarvos::gamble {

// Suits as drawn: 1 hearts, 2 clubs, 3 diamonds, 4 spades.
inline constexpr int kSuits = 4;
constexpr bool isRed(int suit) {
    return suit == 1 || suit == 3;
}

// Pictures of imagelistcards.
constexpr int acePicture(int suit) {
    return suit;
}
inline constexpr int kJokerPicture = 5;
constexpr int symbolPicture(int suit) {
    return 5 + suit;
}

// A draw is one of three kinds of bet; a suit bet names its suit.
struct Bet {
    enum Kind { red, black, suit } kind;
    int suitbet = 0; // 1 to 4 for a suit bet
};

constexpr bool wins(const Bet &bet, int suit) {
    switch (bet.kind) {
    case Bet::red:
        return isRed(suit);
    case Bet::black:
        return suit == 2 || suit == 4;
    case Bet::suit:
        return suit == bet.suitbet;
    }
    return false;
}

// What a won draw multiplies the amount at risk by.
constexpr int factor(const Bet &bet) {
    return bet.kind == Bet::suit ? 4 : 2;
}

// The number (101 to 127) of the sound a won draw plays.
constexpr int winSound(const Bet &bet) {
    constexpr std::array<int, 5> bySuit{0, 110, 109, 108, 104};
    switch (bet.kind) {
    case Bet::red:
        return 104;
    case Bet::black:
        return 103;
    case Bet::suit:
        return bet.suitbet >= 1 && bet.suitbet <= kSuits ? bySuit[static_cast<std::size_t>(bet.suitbet)] : 0;
    }
    return 0;
}

// Sounds of the gamble besides the wins.
inline constexpr int kDrawSound = 126;    // the opening and each draw (twice)
inline constexpr int kLoseSound = 117;    // a lost draw
inline constexpr int kCollectSound = 105; // collecting

// The pause that holds the window after a lost draw, so the player sees the loss, in milliseconds.
inline constexpr int kLostHoldMs = 3000;

// The banners slide down to their resting place one twip at a time.
inline constexpr int kBannerLeft = 700;
inline constexpr int kBannerFirstTop = 10;
inline constexpr int kBannerLastTop = 4800;

// The history strip: five places in a row of the panel, in twips.
inline constexpr std::array<int, 6> kHistoryLeft{0, 360, 960, 1560, 2160, 2760}; // place 1 to 5
inline constexpr int kHistoryTop = 3960;

// The draw counter after one more draw: it counts 1 to 10, then 6 to 10 again and again.
constexpr std::int16_t nextGambleCount(std::int16_t count) {
    const int next = count + 1;
    return static_cast<std::int16_t>(next > 10 ? 6 : next);
}

// What one draw does to the strip, with n the draw counter after the draw.
struct StripUpdate {
    int button = 0;               // the button that takes the new symbol
    bool show = false;            // it is made visible (the strip is still filling)
    bool rotate = false;          // every button moves to the place below
    std::array<int, 6> placeOf{}; // per button 1 to 5 its place 1 to 5, when rotating
};

// Counts 1 to 5 fill places 1 to 5; from 6 on, the button holding the oldest symbol moves to the
// right end and the others one place to the left, so the newest always shows at the right.
constexpr StripUpdate stripUpdate(int n) {
    StripUpdate u;
    if (n >= 1 && n <= 5) {
        u.button = n;
        u.show = true;
        return u;
    }
    if (n < 6 || n > 10) return u;
    const int k = n - 5;
    u.button = k;
    u.rotate = true;
    for (int j = 1; j <= 5; ++j)
        u.placeOf[static_cast<std::size_t>(j)] = ((j - k - 1) % 5 + 5) % 5 + 1;
    return u;
}

// bank after collecting amount. A sum past the 32-bit range stops at its top, so the player keeps
// as much as the bank can hold rather than losing the whole amount.
constexpr std::int32_t collectedBank(std::int32_t bank, std::int32_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(bank) + amount;
    constexpr std::int64_t top = 2147483647;
    constexpr std::int64_t bottom = -2147483647 - 1;
    return static_cast<std::int32_t>(sum > top ? top : (sum < bottom ? bottom : sum));
}

} // namespace tarvos::gamble
