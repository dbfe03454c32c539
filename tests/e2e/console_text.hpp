#pragma once

#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"

// The console lines that the end-to-end tests expect, in code page 737 with CR LF.

namespace veldrim::test::console {

inline std::string lines(const std::vector<std::string>& utf8_lines) {
    std::string out;
    for (const auto& l : utf8_lines) out += cp737(l) + "\r\n";
    return out;
}

inline const std::string kAskFile = "ΔΩΣΤΕ ΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΠΑΤΗΣΤΕ ENTER";
inline const std::string kAskCf = "ΔΩΣΤΕ ΤΟΝ ΣΥΝΤΕΛΕΣΤΗ ΚΑΛΥΨΗΣ ΚΑΙ ΠΑΤΗΣΤΕ ENTER";
inline const std::string kAskCl = "ΔΩΣΤΕ ΤΟ ΕΠΙΠΕΔΟ ΕΜΠΙΣΤΟΣΥΝΗΣ ΚΑΙ ΠΑΤΗΣΤΕ ENTER";
inline const std::string kPause = ".....ΠΑΤΗΣΤΕ ENTER ΓΙΑ ΝΑ ΣΥΝΕΧΙΣΕΤΕ.....";
inline const std::string kFormWrong = "Η ΜΟΡΦΗ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΙΝΑΙ ΕΣΦΑΛΜΕΝΗ";
inline const std::string kPleaseCorrect = "ΠΑΡΑΚΑΛΩ ΔΙΟΡΘΩΣΤΕ ΤΟ ΛΑΘΟΣ ΚΑΙ ΞΑΝΑΔΟΚΙΜΑΣΤΕ";
inline const std::string kWillStop = "Η ΔΙΑΔΙΚΑΣΙΑ ΘΑ ΣΤΑΜΑΤΗΣΕΙ";

inline std::string questions() {
    return lines({kAskFile, kAskCf, kAskCl});
}

inline std::string banner() {
    const std::string b12(12, ' ');
    return lines({b12, b12, b12, b12 + "ΠΑΡΑΚΑΛΩ ΠΕΡΙΜΕΝΕΤΕ", b12, b12, b12});
}

// What a run shows up to and including the pause after the counts. Counts as they appear in
// their 4-character fields.
inline std::string through_counts(const std::string& sites4, const std::string& variables4) {
    return questions() + banner() +
           lines({"Ο ΑΡΙΘΜΟΣ ΘΕΣΕΩΝ ΜΕ ΔΙΠΛΑ ΔΕΙΓΜΑΤΑ ΕΙΝΑΙ:  " + sites4,
                  "Ο ΑΡΙΘΜΟΣ ΤΩΝ ΜΕΤΑΒΛΗΤΩΝ ΕΙΝΑΙ:  " + variables4, "", "",
                  "Η ΜΟΡΦΗ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΙΝΑΙ ΟΡΘΗ", "", kPause});
}

// A data-error stop after the banner: its lines, an empty line, the pause.
inline std::string stop_after_banner(const std::vector<std::string>& message) {
    std::vector<std::string> all = message;
    all.push_back("");
    all.push_back(kPause);
    return questions() + banner() + lines(all);
}

// A stop of the intake guard or the site-code check: the form is wrong, the reason, the request
// to correct it, the end.
inline std::string guard_stop(const std::string& reason) {
    return stop_after_banner({kFormWrong, reason, kPleaseCorrect, kWillStop});
}

// The reason of a site-code or missing-value stop: its head and the site in 4 characters.
inline std::string site_line(const std::string& head, const std::string& site4) {
    return head + site4 + "   ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ";
}

// The stop when the records behind the header are not a multiple of four.
inline std::string record_count_stop() {
    return stop_after_banner(
        {kFormWrong, "ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΓΡΑΜΜΩΝ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΔΕΝ ΕΙΝΑΙ ΠΟΛΛΑΠΛΑΣΙΟ ΤΟΥ 4",
         "ΠΑΡΑΚΑΛΩ ΝΑ ΚΑΝΕΤΕ ΕΛΕΓΧΟ ΣΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΝΑ ΞΑΝΑΔΟΚΙΜΑΣΕΤΕ", kWillStop});
}

// The stop when the data file is one of the files the run writes.
inline std::string clash_stop() {
    return stop_after_banner(
        {"ΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΧΕΙ ΤΟ ΟΝΟΜΑ ΕΝΟΣ ΑΡΧΕΙΟΥ ΑΠΟΤΕΛΕΣΜΑΤΩΝ",
         "ΠΑΡΑΚΑΛΩ ΔΩΣΤΕ ΑΛΛΟ ΟΝΟΜΑ ΣΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΞΑΝΑΔΟΚΙΜΑΣΤΕ", kWillStop});
}

}  // namespace veldrim::test::console
