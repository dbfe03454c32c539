#pragma once

#include <optional>
#include <string_view>

// The two forms of reading: the fixed-length text read and the free-format read of reals.

namespace veldrim::records {

class Stream;

// Takes the first n characters of the next record into out, blank-padded, and consumes the
// record. At the end of the file (no character left) it returns false. When `longer` is given it
// tells whether the record held more than n characters before its end (LF or CR LF); a lone CR
// behind the first n characters is one of them.
bool read_fixed_or_end(Stream& s, char* out, int n, bool* longer = nullptr);
// The same where the end of the file is a failure.
void read_fixed(Stream& s, char* out, int n);

struct FreeReadOutcome {
    int values_dealt_with = 0;   // values and null values, up to n; fewer after a slash
    bool slash = false;          // a slash ended the read
    bool tail_clean = true;      // after the last value only blank space, or one comma and blank
                                 // space, stood on its record
    bool repeat_beyond = false;  // a repeat count stood for more values than the read had left
};

// Free-format read of n reals, across as many records as needed, then the rest of the record is
// skipped. A variable receives a value only where the input gives one: assigned[i] tells which
// (a null value or a slash leaves the variable and its flag as they were).
FreeReadOutcome read_free(Stream& s, int n, float* values, bool* assigned);

// The free-format read with no value: discards the rest of the current line.
void discard_line(Stream& s);

// A number of the free-format grammar, the whole of `token`: the nearest single-precision value,
// or none when the text is no number.
std::optional<float> parse_number(std::string_view token);

}  // namespace veldrim::records
