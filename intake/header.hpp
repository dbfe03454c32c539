#pragma once

#include "model/limits.hpp"

namespace veldrim::app {
class Stream;
}

namespace veldrim::intake {

// The header line as read: its first 10501 characters, blank-padded.
using HeaderLine = char[kHeaderLength];
// 1-based positions of the header's commas; entry m-1 holds the m-th comma.
using CommaPositions = int[kMaxCommas];

// Reads the first record of the data file into af (a fixed-length read of 10501 characters).
void read_header_line(app::Stream& data, HeaderLine& af);

// Commas among the header's characters.
int count_commas(const HeaderLine& af);

// Counts the records behind the header up to the end of the file (isam).
int count_records(app::Stream& data);

// Records the commas' positions; returns their number (npi). Positions beyond the table's room
// are not recorded; the intake guard refuses such a header before they are needed.
int comma_positions(const HeaderLine& af, CommaPositions& ikoma);

// The bytes of header field j (1-based): variable j's name for j <= ncol.
std::string_view header_field(const HeaderLine& af, const CommaPositions& ikoma, int j);

// The data-error stop of a record count that is not a multiple of 4.
[[noreturn]] void record_count_stop();

}  // namespace veldrim::intake
