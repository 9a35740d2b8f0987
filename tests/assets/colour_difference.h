// How far apart two colours look: the CIEDE2000 colour difference of their sRGB values. About 1 is the
// smallest difference the eye can tell; beyond about 10 two colours read as different colours.
#pragma once

#include <QColor>

namespace tarvos::testing {

struct Lab {
    double L, a, b;
};

// The colour in CIE L*a*b* (D65 white).
Lab labOf(const QColor &colour);
double colourDifference(const Lab &first, const Lab &second);
double colourDifference(const QColor &first, const QColor &second);

} // namespace tarvos::testing
