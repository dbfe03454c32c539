/*
 * Works in two stages: all rows are first read into the tables, with a note for each site of
 * whether every field was given, and only then are the sites checked in order. The site reported
 * is therefore the first faulty one in the file, and a missing value is told before a code
 * mismatch at the same site. The caller must keep sites and variables + 1 within the table limits.
 */
#include "intake/data_rows.hpp"

#include "intake/data_error.hpp"
#include "intake/intake_messages.hpp"
#include "numeric/single_math.hpp"
#include "records/code_page.hpp"
#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::intake {

namespace {

[[noreturn]] void refuse_site(std::string_view head, int site) {
    static constexpr auto tail = records::cp737("   ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ");
    records::Record line;
    line.text(head).int4(site).text(tail);
    refuse({messages::kFormWrong, line.view(), messages::kPleaseCorrect, messages::kWillStop});
}

}  // namespace

void read_data_rows(records::Stream& data, MeasurementTable& values, MeasurementTable& log_values,
                    int sites, int variables) {
    static constexpr auto missing_head = records::cp737("ΛΕΙΠΕΙ ΤΙΜΗ ΣΤΟ ΔΕΙΓΜΑ:  ");
    static constexpr auto mismatch_head = records::cp737("ΥΠΑΡΧΕΙ ΛΑΘΟΣ ΣΤΟ ΔΕΙΓΜΑ:  ");

    // Which sites had a value left unset by a null value or a slash: such a site stops the run
    // rather than entering every figure with a zero.
    bool complete[model::kMaxSites];
    float row[model::kMaxColumns];
    bool assigned[model::kMaxColumns];
    int columns = variables + 1;
    for (int i = 0; i < sites; ++i) {
        complete[i] = true;
        for (int k = 0; k < model::kRowsPerSite; ++k) {
            for (int j = 0; j < columns; ++j) {
                // Reset for every row, since a field that the read leaves unset would otherwise
                // keep the number and flag of the row before.
                row[j] = 0.0f;
                assigned[j] = false;
            }
            records::read_free(data, columns, row, assigned);
            for (int j = 0; j < columns; ++j) {
                values[i][j][k] = row[j];
                complete[i] = complete[i] && assigned[j];
            }
            // Stops short of the site code, which has no logarithm; its column in log_values is
            // left as it was.
            for (int j = 0; j < variables; ++j) log_values[i][j][k] = numeric::ln_single(row[j]);
        }
    }

    // Variables fill columns 0 to variables - 1, so with 10 variables the code is in column 10.
    int code = variables;  // the site-code column
    for (int i = 0; i < sites; ++i) {
        if (!complete[i]) refuse_site(missing_head, i + 1);
        for (int k = 1; k < model::kRowsPerSite; ++k) {
            // Written as a negated equality so that a NaN code, which equals nothing, is refused
            // as well.
            if (!(values[i][code][k] == values[i][code][0])) refuse_site(mismatch_head, i + 1);
        }
    }
}

}  // namespace veldrim::intake
