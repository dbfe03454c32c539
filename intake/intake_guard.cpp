/*
 * Refuses a data file that the run would overwrite or that exceeds the limits of its tables. Both
 * checks compare file identities, so a different path to the same file is still caught.
 * check_intake tests the whole header and the site count before it looks at single variables, and
 * a refusal does not return, so each step can rely on the ones before it.
 */
#include "intake/intake_guard.hpp"

#include <string>

#include "intake/data_error.hpp"
#include "intake/file_names.hpp"
#include "intake/intake_messages.hpp"
#include "intake/run_files.hpp"
#include "records/ascii_case.hpp"
#include "records/code_page.hpp"
#include "records/fields.hpp"
#include "records/stream.hpp"

namespace veldrim::intake {

namespace {

// A name without an identity counts as no match, so only a path that can be resolved leads to a
// refusal.
bool names_file(const std::string& name, const records::FileIdentity& file) {
    auto id = records::identity_of_path(name);
    return id && *id == file;
}

[[noreturn]] void stop_with(std::string_view line2) {
    refuse({messages::kFormWrong, line2, messages::kPleaseCorrect, messages::kWillStop});
}

}  // namespace

void check_data_file_is_no_run_file(const records::Stream& data) {
    static constexpr auto line1 =
        records::cp737("ΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΧΕΙ ΤΟ ΟΝΟΜΑ ΕΝΟΣ ΑΡΧΕΙΟΥ ΑΠΟΤΕΛΕΣΜΑΤΩΝ");
    static constexpr auto line2 =
        records::cp737("ΠΑΡΑΚΑΛΩ ΔΩΣΤΕ ΑΛΛΟ ΟΝΟΜΑ ΣΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΞΑΝΑΔΟΚΙΜΑΣΤΕ");
    records::FileIdentity id = data.identity();
    for (std::string_view run_file : kFilesEveryRunWrites) {
        if (names_file(std::string(run_file), id)) refuse({line1, line2, messages::kWillStop});
    }
}

void check_intake(const HeaderLine& header, bool header_longer, int sites,
                  const records::Stream& data) {
    static constexpr auto length_line =
        records::cp737("Η ΠΡΩΤΗ ΓΡΑΜΜΗ ΠΡΕΠΕΙ ΝΑ ΕΧΕΙ ΤΟ ΠΟΛΥ 10501 ΧΑΡΑΚΤΗΡΕΣ");
    static constexpr auto commas_line =
        records::cp737("Η ΠΡΩΤΗ ΓΡΑΜΜΗ ΠΡΕΠΕΙ ΝΑ ΕΧΕΙ ΑΠΟ 2 ΕΩΣ 500 ΚΟΜΜΑΤΑ");
    static constexpr auto sites_line =
        records::cp737("ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΘΕΣΕΩΝ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΑΠΟ 2 ΕΩΣ 2000");
    static constexpr auto name_head = records::cp737("Η ΜΕΤΑΒΛΗΤΗ");
    static constexpr auto name_tail = records::cp737("   ΔΙΝΕΙ ΟΝΟΜΑ ΑΡΧΕΙΟΥ ΠΟΥ ΔΕΝ ΕΠΙΤΡΕΠΕΤΑΙ");

    if (header_longer) stop_with(length_line);
    int comma_count = count_commas(header);
    // The upper bound of 500 is one below the 501 entries of CommaPositions, so past this line
    // find_commas has stored every position.
    if (comma_count < model::kMinCommas || comma_count > model::kMaxColumns) stop_with(commas_line);
    if (sites < model::kMinSites || sites > model::kMaxSites) stop_with(sites_line);

    CommaPositions commas;
    find_commas(header, commas);
    records::FileIdentity id = data.identity();
    // The last comma closes the site-code column, which is not a variable: 3 commas mean 2
    // variables.
    int variables = comma_count - 1;
    StemBuffer stem_buffer;
    for (int j = 1; j <= variables; ++j) {
        std::string_view field = header_field(header, commas, j);
        std::string_view stem = make_stem(field, stem_buffer);
        std::string report = output_file_name(stem, kReportSuffix);
        std::string table = output_file_name(stem, kTableSuffix);
        // make_stem does not drop a NUL, which would end the file name early wherever it is taken
        // as a C string. The field "results" gives "resultsX.TXT", which is the collective report
        // where letter case is ignored. The table name needs no such test, as its suffix differs.
        bool unusable = field.find('\0') != std::string_view::npos ||
                        records::equals_ignoring_ascii_case(report, kCollectiveReport) ||
                        names_file(report, id) || names_file(table, id);
        if (unusable) {
            records::Record line;
            line.text(name_head).int4(j).text(name_tail);
            stop_with(line.view());
        }
    }
}

}  // namespace veldrim::intake
