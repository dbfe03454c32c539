#pragma once

#include <string>
#include <string_view>

#include "intake/header.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::intake {

inline constexpr std::string_view kReportSuffix = "X.TXT";
inline constexpr std::string_view kTableSuffix = "P.DAT";

using StemBuffer = char[model::kMaxNameLength];

// The 30 characters that a stem drops: the blank and the printable ASCII punctuation but the
// apostrophe, the grave accent and the tilde.
bool is_removed_character(unsigned char c);

// The stem of a header field: its bytes without the removed characters, cut to 20. Left at the
// start of `stem`, returned as a view of them.
std::string_view make_stem(std::string_view field, StemBuffer& stem);

// The stem followed by its suffix; where the part before the dot would be a device name that
// Windows reserves (AuX for gold), an underscore goes in before the suffix.
std::string output_file_name(std::string_view stem, std::string_view suffix);

// Writes the file-name work file "FILETP.CTL" on `file`, opened and closed here: for each variable
// its report file name and its percentage table name.
void write_file_names_work_file(records::Stream& file, const HeaderLine& header, int variables,
                                const CommaPositions& commas);

}  // namespace veldrim::intake
