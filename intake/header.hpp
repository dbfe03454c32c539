#pragma once

#include <string_view>

#include "model/limits.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::intake {

// The header line as read: its first 10501 characters, blank-padded.
using HeaderLine = char[model::kHeaderLength];
// 1-based positions of the header's commas; entry m-1 holds the m-th comma.
using CommaPositions = int[model::kMaxCommas];

// Reads the first record of the data file into header (a fixed-length read of 10501 characters).
// Returns whether the line held more characters than that (their rest was skipped).
bool read_header_line(records::Stream& data, HeaderLine& header);

// Commas among the header's characters.
int count_commas(const HeaderLine& header);

// Counts the records behind the header up to the end of the file.
int count_records(records::Stream& data);

// Records the commas' positions; returns their number. Positions beyond the table's room are not
// recorded; the intake guard refuses such a header before they are needed.
int find_commas(const HeaderLine& header, CommaPositions& commas);

// The bytes of header field j (1-based): variable j's name for j up to the number of variables.
std::string_view header_field(const HeaderLine& header, const CommaPositions& commas, int j);

// Refuses the data file whose record count is not a multiple of 4 (a DataError).
[[noreturn]] void refuse_record_count();

}  // namespace veldrim::intake
