/*
 * Turns a player's counts into the texts of the options dialog's statistics labels. One of four
 * prefix tables is chosen by the moment and by whether any games were played. Each label is its
 * fixed words, a run of blanks, and then a number when the table asks for one. The returned share
 * comes from returnedPercent, and it is left empty when the wager is zero.
 */
#include "options/core/statistics.h"

#include <array>

namespace tarvos::options {

namespace {

// A label's fixed words and the blanks that follow them before its number.
struct Prefix {
    const char *words;
    // The number of spaces placed after the words and before any number or name.
    int blanks;
};

// The prefixes of one moment, label by label; `withNumber` tells whether a number follows.
struct Column {
    // When withNumber is false, every label except the player's shows its words and blanks only.
    Prefix currentplayer, games, wager, totalwon, winlose, returned, invested, freespins;
    bool withNumber;
};

// Opening and slot switch each read one way without games played and another with them.
constexpr Column kOpeningNoGames{{"Current Player", 4}, {"Games Played", 6},   {"Total Wagered", 5},
                                 {"Total Won", 6},      {"Winning/Losing", 5}, {"Returned To Player", 5},
                                 {"Total Invested", 6}, {"Freespins Won", 5},  false};
// Each pair of tables has the same words and differs only in the counts of blanks.
constexpr Column kSlotNoGames{{"Current Player", 4}, {"Games Played", 10},  {"Total Wagered", 9},
                              {"Total Won", 10},     {"Winning/Losing", 6}, {"Returned To Player", 1},
                              {"Total Invested", 5}, {"Freespins Won", 5},  false};
constexpr Column kOpeningWithGames{
    {"Current Player", 4},  {"Games Played", 12},   {"Total Wagered", 11},
    {"Total Won", 19},      {"Winning/Losing", 11}, {"Returned To Player     %", 1},
    {"Total Invested", 13}, {"Freespins Won", 12},  true};
constexpr Column kSlotWithGames{
    {"Current Player", 3},  {"Games Played", 12},   {"Total Wagered", 11},
    {"Total Won", 19},      {"Winning/Losing", 11}, {"Returned To Player     %", 1},
    {"Total Invested", 13}, {"Freespins Won", 5},   true};

QString text(const Prefix &prefix) {
    return QString::fromLatin1(prefix.words) + QString(prefix.blanks, QLatin1Char(' '));
}

QString text(const Prefix &prefix, std::int64_t number) {
    return text(prefix) + QString::number(number);
}

} // namespace

std::optional<std::int64_t> returnedPercent(std::int32_t total, std::int32_t wager) {
    if (wager == 0) return std::nullopt;
    // The product is widened to 64 bits first, so total * 100 cannot overflow an int32.
    const std::int64_t numerator = std::int64_t{total} * 100;
    // Division truncates toward zero: -500 / 3 gives -166, the remainder -2 is not zero and the
    // signs differ, so the result becomes -167.
    std::int64_t quotient = numerator / wager;
    // Rounded down, also for a negative share.
    if ((numerator % wager != 0) && ((numerator < 0) != (wager < 0))) --quotient;
    return quotient;
}

StatisticsTexts statisticsTexts(const StatisticsValues &v, StatisticsMoment moment) {
    const QString name = v.name.toUpper();
    StatisticsTexts t;
    if (moment == StatisticsMoment::Deleted) {
        // The details are wiped: every count reads 0 and no share is formed.
        const Column &c = kSlotWithGames;
        t.currentplayer = text(c.currentplayer) + name;
        t.games = text(c.games, 0);
        t.wager = text(c.wager, 0);
        t.totalwon = text(c.totalwon, 0);
        t.winlose = text(c.winlose, 0);
        // No number follows the returned prefix here, so that label shows the words alone.
        t.returned = text(c.returned);
        t.invested = text(c.invested, 0);
        t.freespins = text(c.freespins, 0);
        return t;
    }
    const bool opening = moment == StatisticsMoment::Opening;
    // With no games played, the tables without numbers are used, so no zero share is formed.
    const Column &c = v.games == 0 ? (opening ? kOpeningNoGames : kSlotNoGames)
                                   : (opening ? kOpeningWithGames : kSlotWithGames);
    t.currentplayer = text(c.currentplayer) + name;
    if (!c.withNumber) {
        t.games = text(c.games);
        t.wager = text(c.wager);
        t.totalwon = text(c.totalwon);
        t.winlose = text(c.winlose);
        t.returned = text(c.returned);
        t.invested = text(c.invested);
        t.freespins = text(c.freespins);
        return t;
    }
    t.games = text(c.games, v.games);
    t.wager = text(c.wager, v.wager);
    t.totalwon = text(c.totalwon, v.total);
    // Both values are int32, and the difference is taken in 64 bits so it cannot overflow.
    t.winlose = text(c.winlose, std::int64_t{v.bank} - v.amountinvested);
    // When games were played but the wager is 0, returned stays empty, and the caller reads this
    // as a failure.
    if (const auto percent = returnedPercent(v.total, v.wager)) t.returned = text(c.returned, *percent);
    t.invested = text(c.invested, v.amountinvested);
    t.freespins = text(c.freespins, v.howmanyspins);
    return t;
}

} // namespace tarvos::options
