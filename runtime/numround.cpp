// Rounding half away from zero.
#include "runtime/numround.h"

#include <cmath>

double cv_numRound(double value, int decimals) {
  if (value == 0.0 || !std::isfinite(value)) return value;
  if (decimals == 0) return value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
  // 10^309 is already infinite; beyond that the factor says nothing more.
  const int magnitude = decimals > 0 ? decimals : -decimals;
  const double factor = magnitude > 400 ? HUGE_VAL : std::pow(10.0, magnitude);
  if (decimals > 0) {
    if (!std::isfinite(factor)) return value;
    const double scaled = value * factor;
    // A value so large that it has no fraction at this scale, or that overflows when scaled,
    // is already rounded.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
    const double r = value >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
    return r / factor;
  }
  if (!std::isfinite(factor)) return 0.0;
  const double scaled = value / factor;
  const double r = value >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
  const double result = r * factor;
  return std::isfinite(result) ? result : value;
}
