#include "intake/intake_guard.hpp"

#include <string>

#include "records/ascii_case.hpp"
#include "records/code_page.hpp"
#include "records/failure.hpp"
#include "records/fields.hpp"
#include "records/stream.hpp"
#include "intake/file_names.hpp"
#include "intake/intake_messages.hpp"
#include "intake/run_files.hpp"

namespace veldrim::intake {

namespace {

bool names_file(const std::string& name, const app::FileIdentity& file) {
    auto id = app::identity_of_path(name);
    return id && *id == file;
}

[[noreturn]] void stop_with(std::string_view line2) {
    app::data_error_stop(
        {messages::kFormWrong, line2, messages::kPleaseCorrect, messages::kWillStop});
}

}  // namespace

void check_data_file_is_no_run_file(const app::Stream& data) {
    static constexpr auto line1 = app::cp737("ΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΧΕΙ ΤΟ ΟΝΟΜΑ ΕΝΟΣ ΑΡΧΕΙΟΥ ΑΠΟΤΕΛΕΣΜΑΤΩΝ");
    static constexpr auto line2 =
        app::cp737("ΠΑΡΑΚΑΛΩ ΔΩΣΤΕ ΑΛΛΟ ΟΝΟΜΑ ΣΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΞΑΝΑΔΟΚΙΜΑΣΤΕ");
    app::FileIdentity id = data.identity();
    for (std::string_view run_file : kRunFiles) {
        if (names_file(std::string(run_file), id))
            app::data_error_stop({line1, line2, messages::kWillStop});
    }
}

void check_intake(const HeaderLine& af, int nsample, const app::Stream& data) {
    static constexpr auto commas_line = app::cp737("Η ΠΡΩΤΗ ΓΡΑΜΜΗ ΠΡΕΠΕΙ ΝΑ ΕΧΕΙ ΑΠΟ 2 ΕΩΣ 500 ΚΟΜΜΑΤΑ");
    static constexpr auto sites_line =
        app::cp737("ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΘΕΣΕΩΝ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΑΠΟ 2 ΕΩΣ 2000");
    static constexpr auto name_head = app::cp737("Η ΜΕΤΑΒΛΗΤΗ");
    static constexpr auto name_tail = app::cp737("   ΔΙΝΕΙ ΟΝΟΜΑ ΑΡΧΕΙΟΥ ΠΟΥ ΔΕΝ ΕΠΙΤΡΕΠΕΤΑΙ");

    int commas = count_commas(af);
    if (commas < 2 || commas > kMaxColumns) stop_with(commas_line);
    if (nsample < kMinSites || nsample > kMaxSites) stop_with(sites_line);

    static CommaPositions ikoma;
    comma_positions(af, ikoma);
    app::FileIdentity id = data.identity();
    int ncol = commas - 1;
    StemBuffer ff;
    for (int j = 1; j <= ncol; ++j) {
        std::string_view field = header_field(af, ikoma, j);
        std::string_view stem = make_stem(field, ff);
        std::string report = output_file_name(stem, kReportSuffix);
        std::string table = output_file_name(stem, kTableSuffix);
        bool unusable = field.find('\0') != std::string_view::npos ||
                        app::equals_ignoring_ascii_case(report, kResultsTxt) || names_file(report, id) ||
                        names_file(table, id);
        if (unusable) {
            app::Record line;
            line.text(name_head).int4(j).text(name_tail);
            stop_with(line.view());
        }
    }
}

}  // namespace veldrim::intake
