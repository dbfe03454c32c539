#pragma once

#include <string_view>

// Sizes of the intake's data: the header line, the comma positions and the measurement table.

namespace veldrim::intake {

inline constexpr int kHeaderLength = 10501;
inline constexpr int kMaxCommas = 501;
inline constexpr int kMinSites = 2;
inline constexpr int kMaxSites = 2000;      // nd
inline constexpr int kMaxColumns = 500;     // md: the variables and the site-code column
inline constexpr int kRowsPerSite = 4;
inline constexpr int kMaxNameLength = 20;   // of a name record, and of a stem

// a2 and a2ln: [site][column][row of the site], 0-based.
using MeasurementTable = float[kMaxSites][kMaxColumns][kRowsPerSite];

}  // namespace veldrim::intake
