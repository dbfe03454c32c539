#include "intake/data_rows.hpp"

#include "numeric/single_math.hpp"
#include "records/code_page.hpp"
#include "records/failure.hpp"
#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "intake/intake_messages.hpp"

namespace veldrim::intake {

namespace {

[[noreturn]] void site_stop(std::string_view head, int site) {
    static constexpr auto tail = app::cp737("   ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ");
    app::Record line;
    line.text(head).int4(site).text(tail);
    app::data_error_stop(
        {messages::kFormWrong, line.view(), messages::kPleaseCorrect, messages::kWillStop});
}

}  // namespace

void reade(app::Stream& data, MeasurementTable& a, MeasurementTable& aln, int nsample, int ncol,
           int nd, int md) {
    static constexpr auto missing_head = app::cp737("ΛΕΙΠΕΙ ΤΙΜΗ ΣΤΟ ΔΕΙΓΜΑ:  ");
    static constexpr auto mismatch_head = app::cp737("ΥΠΑΡΧΕΙ ΛΑΘΟΣ ΣΤΟ ΔΕΙΓΜΑ:  ");
    static constexpr auto sites_head = app::cp737("Ο ΑΡΙΘΜΟΣ ΘΕΣΕΩΝ ΜΕ ΔΙΠΛΑ ΔΕΙΓΜΑΤΑ ΕΙΝΑΙ:  ");
    static constexpr auto columns_head = app::cp737("Ο ΑΡΙΘΜΟΣ ΤΩΝ ΜΕΤΑΒΛΗΤΩΝ ΕΙΝΑΙ:  ");
    static constexpr auto form_right = app::cp737("Η ΜΟΡΦΗ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΙΝΑΙ ΟΡΘΗ");
    (void)nd;
    (void)md;

    // Which sites had a value left unset by a null value or a slash: such a site stops the run
    // rather than entering every figure with a zero.
    static bool complete[kMaxSites];
    float row[kMaxColumns];
    bool assigned[kMaxColumns];
    int values = ncol + 1;
    for (int i = 0; i < nsample; ++i) {
        complete[i] = true;
        for (int k = 0; k < kRowsPerSite; ++k) {
            for (int j = 0; j < values; ++j) {
                row[j] = 0.0f;
                assigned[j] = false;
            }
            app::read_free(data, values, row, assigned);
            for (int j = 0; j < values; ++j) {
                a[i][j][k] = row[j];
                complete[i] = complete[i] && assigned[j];
            }
            for (int j = 0; j < ncol; ++j) aln[i][j][k] = anova::ln_single(row[j]);
        }
    }

    int code = ncol;  // the site-code column
    for (int i = 0; i < nsample; ++i) {
        if (!complete[i]) site_stop(missing_head, i + 1);
        for (int k = 1; k < kRowsPerSite; ++k) {
            if (!(a[i][code][k] == a[i][code][0])) site_stop(mismatch_head, i + 1);
        }
    }

    app::Stream& out = app::console_out();
    app::Record line;
    out.write_record(line.text(sites_head).int4(nsample).view());
    line.clear();
    out.write_record(line.text(columns_head).int4(ncol).view());
    out.write_record("");
    out.write_record("");
    out.write_record(form_right);
    out.write_record("");
    app::pause_for_enter();
}

}  // namespace veldrim::intake
