#pragma once

#include "records/code_page.hpp"

// Console lines shared by the intake's data-error stops (code page 737).

namespace veldrim::intake::messages {

inline constexpr auto kFormWrong =
    records::cp737("Η ΜΟΡΦΗ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΙΝΑΙ ΕΣΦΑΛΜΕΝΗ");
inline constexpr auto kPleaseCorrect =
    records::cp737("ΠΑΡΑΚΑΛΩ ΔΙΟΡΘΩΣΤΕ ΤΟ ΛΑΘΟΣ ΚΑΙ ΞΑΝΑΔΟΚΙΜΑΣΤΕ");
inline constexpr auto kWillStop = records::cp737("Η ΔΙΑΔΙΚΑΣΙΑ ΘΑ ΣΤΑΜΑΤΗΣΕΙ");

}  // namespace veldrim::intake::messages
