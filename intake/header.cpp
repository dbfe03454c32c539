#include "intake/header.hpp"

#include "records/code_page.hpp"
#include "records/failure.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "intake/intake_messages.hpp"

namespace veldrim::intake {

void read_header_line(app::Stream& data, HeaderLine& af) {
    if (!app::read_fixed_or_end(data, af, kHeaderLength))
        data.fail("is empty: it has no header line");
}

int count_commas(const HeaderLine& af) {
    int commas = 0;
    for (char c : af) commas += c == ',' ? 1 : 0;
    return commas;
}

int count_records(app::Stream& data) {
    char dum = ' ';
    int isam = 0;
    while (app::read_fixed_or_end(data, &dum, 1)) ++isam;
    return isam;
}

int comma_positions(const HeaderLine& af, CommaPositions& ikoma) {
    int npi = 0;
    for (int p = 1; p <= kHeaderLength; ++p) {
        if (af[p - 1] != ',') continue;
        if (npi < kMaxCommas) ikoma[npi] = p;
        ++npi;
    }
    return npi;
}

std::string_view header_field(const HeaderLine& af, const CommaPositions& ikoma, int j) {
    int start = j == 1 ? 0 : ikoma[j - 2];  // 0-based index of the field's first character
    int end = ikoma[j - 1] - 1;             // 0-based index of its comma
    return {af + start, static_cast<std::size_t>(end - start)};
}

void record_count_stop() {
    static constexpr auto line2 = app::cp737(
        "ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΓΡΑΜΜΩΝ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΔΕΝ ΕΙΝΑΙ ΠΟΛΛΑΠΛΑΣΙΟ ΤΟΥ 4");
    static constexpr auto line3 = app::cp737(
        "ΠΑΡΑΚΑΛΩ ΝΑ ΚΑΝΕΤΕ ΕΛΕΓΧΟ ΣΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΝΑ ΞΑΝΑΔΟΚΙΜΑΣΕΤΕ");
    app::data_error_stop({messages::kFormWrong, line2, line3, messages::kWillStop});
}

}  // namespace veldrim::intake
