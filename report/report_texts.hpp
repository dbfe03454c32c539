/*
 * Holds the Greek wording of the report block and the percentage table as compile-time constants,
 * converted to one byte per character. The report code joins these pieces with figures, so blanks,
 * quotes and commas at their ends are part of the layout. The assertions at the end tie each text
 * to its exact byte count.
 */
#pragma once

#include "records/code_page.hpp"

// The texts of the report block, in Windows-1253.

namespace veldrim::report::texts {

using records::cp1253;

inline constexpr auto kElem = cp1253("Στοιχείο");
inline constexpr auto kSample = cp1253("Αριθμός θέσεων με διπλά δείγματα");
inline constexpr auto kCfText = cp1253("Συντελεστής κάλυψης");
inline constexpr auto kClassicalTitle = cp1253("ΚΛΑΣΣΙΚΗ ΑΝΑΛΥΣΗ ΔΙΑΣΠΟΡΑΣ (ANOVA)");
inline constexpr auto kRobustTitle = cp1253("ΕΥΣΤΑΘΗΣ ΑΝΑΛΥΣΗ ΔΙΑΣΠΟΡΑΣ (RANOVA)");
// Quotes separate the heads as they do the figures in the rows below; the leading one closes the
// empty label column.
inline constexpr auto kColumnHeads = cp1253("\"Γεωχημική\"Δειγματοληπτική\"Αναλυτική\"Μέτρησης\"");
inline constexpr auto kSumOfSquares = cp1253("Άθροισμα τετραγώνων");
inline constexpr auto kStandardDeviation = cp1253("Τυπική απόκλιση (+/-)");
inline constexpr auto kVariance = cp1253("Διασπορά");
inline constexpr auto kShareOfTotal = cp1253("% της ολικής διασποράς");
// Ends in a blank because the confidence level follows directly: at 95 the row reads this text,
// 95.00, then kOfConfidenceLevel, whose percent sign touches the number.
inline constexpr auto kRelativeExpanded = cp1253("Διευρυμένη σχετική αβεβαιότητα στο ");
inline constexpr auto kExpansionFactor = cp1253("Διευρυμένος παράγοντας αβεβαιότητας στο ");
inline constexpr auto kOfConfidenceLevel = cp1253("% του επιπέδου εμπιστοσύνης");
inline constexpr auto kMean = cp1253("Μέση τιμή");
inline constexpr auto kTotalStandardDeviation = cp1253("Ολική τυπική απόκλιση (+/-)");
inline constexpr auto kUncertaintyOneSample = cp1253("Αβεβαιότητα, u, για ένα δείγμα");
inline constexpr auto kExpandedOneSample =
    cp1253("Διευρυμένη αβεβαιότητα, eu, για ένα δείγμα στο ");
inline constexpr auto kRelativeExpandedOneSample =
    cp1253("Διευρυμένη σχετική αβεβαιότητα, eu%, για ένα δείγμα στο ");
inline constexpr auto kUncertaintyFourMeasurements =
    cp1253("Αβεβαιότητα, U, για τέσσερις μετρήσεις σε κάθε θέση επαναληπτικής δειγματοληψίας");
inline constexpr auto kTotalRelativeExpanded =
    cp1253("Συνολική διευρυμένη σχετική αβεβαιότητα, eU%, στο ");

// Labels of the percentage table's value records.
inline constexpr auto kGeochemicalLabel = cp1253(",\"Γεωχημική\"");
// The leading comma ends the number field written just before the label in the same record.
inline constexpr auto kSamplingLabel = cp1253(",\"Δειγματοληπτική\"");
inline constexpr auto kAnalyticalLabel = cp1253(",\"Αναλυτική\"");

// kElem has 8 letters and must give 8 bytes, where UTF-8 would take 16. A changed wording, even a
// lost blank, stops the build until its count is updated.
static_assert(kElem.size == 8 && kSample.size == 32 && kCfText.size == 19);
static_assert(kClassicalTitle.size == 34 && kRobustTitle.size == 35 && kColumnHeads.size == 46);
static_assert(kSumOfSquares.size == 19 && kStandardDeviation.size == 21 && kVariance.size == 8);
static_assert(kShareOfTotal.size == 22 && kRelativeExpanded.size == 35);
static_assert(kExpansionFactor.size == 40 && kOfConfidenceLevel.size == 27);
static_assert(kMean.size == 9 && kTotalStandardDeviation.size == 27);
static_assert(kUncertaintyOneSample.size == 30 && kExpandedOneSample.size == 47);
static_assert(kRelativeExpandedOneSample.size == 56 && kUncertaintyFourMeasurements.size == 80);
static_assert(kTotalRelativeExpanded.size == 50);
static_assert(kGeochemicalLabel.size == 12 && kSamplingLabel.size == 18 &&
              kAnalyticalLabel.size == 12);

}  // namespace veldrim::report::texts
