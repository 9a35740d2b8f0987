// The texts of the options dialog's statistics labels, and the share of the stakes won back.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace tarvos::options {

// When the labels are written: they read differently right after the dialog opens, after a click on
// a slot button, and after the player's details were wiped.
enum class StatisticsMoment { Opening, SlotSwitch, Deleted };

// The values the labels show.
struct StatisticsValues {
    QString name; // the player's name as typed
    std::int16_t howmanyspins = 0;
    std::int32_t amountinvested = 0;
    std::int32_t wager = 0;
    std::int32_t total = 0;
    std::int32_t bank = 0;
    std::int32_t games = 0;
};

// One text for each label. `returned` is empty when no share can be formed (games played but nothing
// staked): the label then keeps its previous text.
struct StatisticsTexts {
    QString currentplayer;
    QString games;
    QString wager;
    QString totalwon;
    QString winlose;
    std::optional<QString> returned;
    QString invested;
    QString freespins;
};

// The whole percentage of the stakes returned as wins, rounded down; none when wager is 0. Exact
// integer arithmetic, so 29 won of 100 staked reads 29, not 28 as a floating-point product would.
std::optional<std::int64_t> returnedPercent(std::int32_t total, std::int32_t wager);

// The label texts at a moment; the name is shown in upper case.
StatisticsTexts statisticsTexts(const StatisticsValues &values, StatisticsMoment moment);

} // namespace tarvos::options
