/*
 * Splits the fixed-length header line into comma-separated fields and counts the records behind
 * it. Control over the stream is sequential: the header must be read first, or count_records would
 * count it too. The positions from find_commas are what header_field needs to return views into
 * the header, which must outlive them.
 */
#include "intake/header.hpp"

#include "intake/data_error.hpp"
#include "intake/intake_messages.hpp"
#include "records/code_page.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::intake {

bool read_header_line(records::Stream& data, HeaderLine& header) {
    bool longer = false;
    if (!records::read_fixed_or_end(data, header, model::kHeaderLength, &longer))
        data.fail("is empty: it has no header line");
    return longer;
}

int count_commas(const HeaderLine& header) {
    int commas = 0;
    for (char c : header) commas += c == ',' ? 1 : 0;
    return commas;
}

int count_records(records::Stream& data) {
    char first_character = ' ';
    int count = 0;
    while (records::read_fixed_or_end(data, &first_character, 1)) ++count;
    return count;
}

int find_commas(const HeaderLine& header, CommaPositions& commas) {
    int found = 0;
    for (int p = 1; p <= model::kHeaderLength; ++p) {
        if (header[p - 1] != ',') continue;
        // Counting goes on past the table's room, so the result can exceed the number of entries
        // stored.
        if (found < model::kMaxCommas) commas[found] = p;
        ++found;
    }
    return found;
}

std::string_view header_field(const HeaderLine& header, const CommaPositions& commas, int j) {
    // A 1-based comma position is also the 0-based index of the character after it. With commas at
    // 4 and 9, field 2 starts at index 4 and ends before index 8, so it has 4 characters.
    int start = j == 1 ? 0 : commas[j - 2];  // 0-based index of the field's first character
    int end = commas[j - 1] - 1;             // 0-based index of its comma
    return {header + start, static_cast<std::size_t>(end - start)};
}

void refuse_record_count() {
    static constexpr auto line2 = records::cp737(
        "ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΓΡΑΜΜΩΝ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΔΕΝ ΕΙΝΑΙ ΠΟΛΛΑΠΛΑΣΙΟ ΤΟΥ 4");
    static constexpr auto line3 =
        records::cp737("ΠΑΡΑΚΑΛΩ ΝΑ ΚΑΝΕΤΕ ΕΛΕΓΧΟ ΣΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΝΑ ΞΑΝΑΔΟΚΙΜΑΣΕΤΕ");
    refuse({messages::kFormWrong, line2, line3, messages::kWillStop});
}

}  // namespace veldrim::intake
