#pragma once

#include <array>
#include <string_view>

// The fixed names of the files that every run writes, bare names in the current directory.

namespace veldrim::intake {

inline constexpr std::string_view kFileTpCtl = "FILETP.CTL";
inline constexpr std::string_view kAnovTxt = "ANOV.TXT";
inline constexpr std::string_view kAnovLnTxt = "ANOVLN.TXT";
inline constexpr std::string_view kResultsTxt = "resultsX.txt";

inline constexpr std::array<std::string_view, 4> kRunFiles = {kFileTpCtl, kAnovTxt, kAnovLnTxt,
                                                              kResultsTxt};

}  // namespace veldrim::intake
