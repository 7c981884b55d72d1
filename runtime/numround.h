// Rounding half away from zero, shared by ROUND, number formatting and the table drivers.
#pragma once

// Rounds value to the given number of decimals (negative: to tens, hundreds ...).
// Never answers NaN: when the scale factor 10^|decimals| is not finite, or scaling
// loses the value, the value itself is answered (decimals > 0) or 0 (decimals < 0).
double cv_numRound(double value, int decimals);
