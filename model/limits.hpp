#pragma once

// The limits of the data model, each defined here once: the intake refuses what exceeds them and
// the tables are sized by them.

namespace veldrim::model {

inline constexpr int kMinSites = 2;
inline constexpr int kMaxSites = 2000;
inline constexpr int kSamplesPerSite = 2;
inline constexpr int kAnalysesPerSample = 2;
// Sample 1 analyses 1 and 2, then sample 2 analyses 1 and 2.
inline constexpr int kRowsPerSite = kSamplesPerSite * kAnalysesPerSample;
inline constexpr int kMinCommas = 2;         // of the header: one variable and the site-code column
inline constexpr int kMaxColumns = 500;      // the variables and the site-code column
inline constexpr int kMaxCommas = 501;       // positions the header can record
inline constexpr int kHeaderLength = 10501;  // characters of the header line that are read
inline constexpr int kMaxNameLength = 20;  // of a variable's name in the work files, and of a stem
inline constexpr int kShownNameLength = 18;     // of a variable's name in the reports
inline constexpr int kFileNameLength = 25;      // of an output file name in the file-name work file
inline constexpr int kDataFileNameLength = 40;  // characters of the answer that name the data file

}  // namespace veldrim::model
