/*
 * Converts 8-bit sRGB colours to CIE L*a*b* and measures the CIEDE2000 difference between two Lab
 * values. labOf linearises each channel, mixes the channels into XYZ scaled by the D65 white, and
 * bends each result through the Lab curve. The Lab overload of colourDifference does all the
 * comparison, and the QColor overload runs labOf on both colours before calling it. The helpers
 * keep no state, so the functions can be called in any order.
 */
#include "colour_difference.h"

#include <cmath>
#include <numbers>

namespace tarvos::testing {

namespace {

// Undoes the sRGB gamma. A channel of 0..255 maps to 0..1, with a straight segment near black and
// a 2.4 power above 0.04045, so 255 gives exactly 1.
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labCurve(double t) {
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    // Below epsilon a line that meets the cube root replaces it, which avoids the root's steep
    // slope near zero. An input of t = 0 gives 16/116, so black comes out at L* = 0.
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

Lab labOf(const QColor &colour) {
    const double r = linear(colour.red()), g = linear(colour.green()), b = linear(colour.blue());
    // X and Z are divided by the white point so that white gives x, y and z of about 1, and hence
    // a and b of about 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double colourDifference(const Lab &first, const Lab &second) {
    const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // G widens a* more for greyish pairs. It is 0.5 at a mean chroma of 0 and falls toward 0 once
    // the chroma is well past 25.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * first.a, a2 = (1.0 + g) * second.a;
    const double cp1 = std::hypot(a1, first.b), cp2 = std::hypot(a2, second.b);
    const auto hue = [](double b, double a) {
        // A colour with no chroma is given hue 0.
        if (b == 0.0 && a == 0.0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(first.b, a1), h2 = hue(second.b, a2);

    const double dL = second.L - first.L;
    const double dC = cp2 - cp1;
    double dh = 0.0;
    // If either chroma is zero, dh stays 0. Otherwise it is wrapped into -180..180, so h1 = 350
    // and h2 = 10 give dh = 20.
    if (cp1 * cp2 != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0) dh -= 360.0;
        if (dh < -180.0) dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2.0));

    const double lMean = (first.L + second.L) / 2.0;
    const double cpMean = (cp1 + cp2) / 2.0;
    // With a zero chroma the mean hue is the plain sum. Otherwise, hues more than 180 apart are
    // averaged across 0/360, so 350 and 10 give 0.
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0.0) {
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hMean - 30.0)) + 0.24 * std::cos(radians(2.0 * hMean)) +
                     0.32 * std::cos(radians(3.0 * hMean + 6.0)) -
                     0.20 * std::cos(radians(4.0 * hMean - 63.0));
    const double rotation = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cpMean7 = std::pow(cpMean, 7.0);
    const double rc = 2.0 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    // rt couples the chroma and hue terms. Its weight is largest near a mean hue of 275, where the
    // rotation peaks at 30 degrees.
    const double rt = -std::sin(radians(2.0 * rotation)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double colourDifference(const QColor &first, const QColor &second) {
    return colourDifference(labOf(first), labOf(second));
}

} // namespace tarvos::testing
