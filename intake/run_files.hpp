#pragma once

#include <array>
#include <string_view>

// The fixed names of the files that every run writes, bare names in the current directory: the
// three work files that carry names and values from the intake pass to the analysis pass, and the
// collective report.

namespace veldrim::intake {

inline constexpr std::string_view kFileNamesWorkFile = "FILETP.CTL";
inline constexpr std::string_view kValuesWorkFile = "ANOV.TXT";
inline constexpr std::string_view kLogValuesWorkFile = "ANOVLN.TXT";
inline constexpr std::string_view kCollectiveReport = "resultsX.txt";

inline constexpr std::array<std::string_view, 4> kFilesEveryRunWrites = {
    kFileNamesWorkFile, kValuesWorkFile, kLogValuesWorkFile, kCollectiveReport};

}  // namespace veldrim::intake
