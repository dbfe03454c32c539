/*
 * Builds the expected bytes of a report block's classical half out of cells: a quote, then a
 * number padded to its column, with Greek text converted before it is joined. three_site_classical
 * strings them together as fourteen records, index 0 being record 1, and relies on its caller to
 * pad the name to 18 characters. The rule, headings, quote and level text also serve checks of the
 * robust half.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"

// Report texts that the end-to-end tests expect, in Windows-1253.

namespace veldrim::test {

inline const std::string Q = "\"";

// A number right-aligned in a field of `width`.
inline std::string field(const std::string& digits, std::size_t width = 15) {
    // The digits must not be longer than `width`, as the unsigned difference would wrap round.
    // "2.198466" gets 7 blanks in front in the default field.
    return std::string(width - digits.size(), ' ') + digits;
}

// A Greek letter takes two bytes in UTF-8 but one in Windows-1253, so record lengths match only
// after this conversion.
inline std::string w(const std::string& utf8) {
    return cp1253(utf8);
}

inline const std::string kRule = std::string(81, '_');
inline const std::string kHeads = " " + w("\"Γεωχημική\"Δειγματοληπτική\"Αναλυτική\"Μέτρησης\"");
inline const std::string kLevelTail = w("% του επιπέδου εμπιστοσύνης");

// Records 1 to 14 of the three-site example with a coverage factor of 2 and a level of 95.
inline std::vector<std::string> three_site_classical(const std::string& name18) {
    return {
        w("Στοιχείο") + name18,
        w("Αριθμός θέσεων με διπλά δείγματα") + Q + "   3",
        w("Συντελεστής κάλυψης") + Q + "2.00",
        kRule,
        w("ΚΛΑΣΣΙΚΗ ΑΝΑΛΥΣΗ ΔΙΑΣΠΟΡΑΣ (ANOVA)"),
        kHeads,
        w("Άθροισμα τετραγώνων") + Q + field("2.198466") + Q + field("0.021700") + Q +
            field("0.009200"),
        w("Τυπική απόκλιση (+/-)") + Q + field("0.522494") + Q + field("0.053385") + Q +
            field("0.039158") + Q + field("0.066207"),
        w("Διασπορά") + Q + field("0.2729999") + Q + field("0.0028500") + Q + field("0.0015333") +
            Q + field("0.0043833"),
        w("% της ολικής διασποράς") + Q + field("98.419754") + Q + field("1.027457") + Q +
            field("0.552784") + Q + field("1.580241"),
        w("Διευρυμένη σχετική αβεβαιότητα στο ") + "95.00" + kLevelTail + Q + Q +
            field("7.457788") + Q + field("5.470236") + Q + field("9.248896"),
        w("Διευρυμένος παράγοντας αβεβαιότητας στο ") + "95.00" + kLevelTail + Q + Q +
            field("1.082835") + Q + field("1.056078") + Q + field("1.101299"),
        w("Μέση τιμή") + Q + field("1.431667"),
        w("Ολική τυπική απόκλιση (+/-)") + Q + field("0.526672"),
    };
}

}  // namespace veldrim::test
