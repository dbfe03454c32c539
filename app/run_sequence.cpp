#include "app/run_sequence.hpp"

#include <string>
#include <string_view>

#include "anova/classical.hpp"
#include "anova/figures.hpp"
#include "anova/robust.hpp"
#include "app/dialogue.hpp"
#include "records/failure.hpp"
#include "records/stream.hpp"
#include "intake/file_names.hpp"
#include "intake/data_rows.hpp"
#include "intake/header.hpp"
#include "intake/intake_guard.hpp"
#include "intake/data_rows.hpp"
#include "intake/run_files.hpp"
#include "intake/work_files.hpp"
#include "report/percentage_table.hpp"
#include "report/report_block.hpp"

namespace veldrim::app {

namespace {

std::string without_trailing_blanks(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Everything that lives for the whole run. The tables are tens of megabytes, so they are static
// storage, never the stack.
struct RunData {
    intake::HeaderLine counted_header;  // read first: its commas are counted and checked
    intake::HeaderLine header;          // read again behind the record count: the names
    intake::CommaPositions commas;
    intake::MeasurementTable values;
    intake::MeasurementTable log_values;
    intake::StemBuffer stem;

    anova::SiteTable data;
    anova::SiteTable dataln;
    anova::CellTable batch;
    anova::CellTable batchln;
    anova::SiteVector labs;
    anova::SiteVector labsln;
    anova::RobustWork robust_work;

    records::Stream data_file;
    records::Stream values_file;
    records::Stream log_values_file;
    records::Stream file_names_file;
    records::Stream collective_report;
    records::Stream report_file;
    records::Stream table_file;
};

RunData run;

}  // namespace

void run_uncertainty_analysis() {
    Answers answers;
    ask_questions(answers);
    show_banner();

    // The intake pass.
    run.data_file.open(without_trailing_blanks(std::string_view(answers.data_file_name, sizeof answers.data_file_name)));
    intake::check_data_file_is_no_run_file(run.data_file);
    intake::read_header_line(run.data_file, run.counted_header);
    const int variables = intake::count_commas(run.counted_header) - 1;
    const int records_after_header = intake::count_records(run.data_file);
    if (records_after_header % 4 != 0) intake::record_count_stop();
    const int sites = records_after_header / 4;
    intake::check_intake(run.counted_header, sites, run.data_file);
    const int nd = model::kMaxSites;
    const int md = model::kMaxColumns;
    run.data_file.rewind();
    run.values_file.open(std::string(intake::kValuesWorkFile));
    run.log_values_file.open(std::string(intake::kLogValuesWorkFile));
    intake::read_header_line(run.data_file, run.header);
    intake::find_commas(run.header, run.commas);
    intake::read_data_rows(run.data_file, run.values, run.log_values, sites, variables, nd, md);
    intake::write_file_names_work_file(run.header, run.stem, variables, run.commas);
    intake::write_value_work_files(run.values_file, run.log_values_file, run.values,
                                   run.log_values, sites, variables, nd, md, run.header,
                                   run.commas);
    run.values_file.close();
    run.log_values_file.close();
    run.data_file.close();

    // The analysis pass.
    report::HeadingTail heading_tail;
    report::set_heading_tail(heading_tail);
    run.file_names_file.open(std::string(intake::kFileNamesWorkFile));
    const anova::Design design{sites, 2, 2};  // nlabs, nbatch, nreps
    run.values_file.open(std::string(intake::kValuesWorkFile));
    run.log_values_file.open(std::string(intake::kLogValuesWorkFile));
    run.collective_report.open(std::string(intake::kCollectiveReport));
    for (int variable = 1; variable <= variables; ++variable) {
        intake::NameField field;
        intake::read_name_record(run.values_file, field);
        intake::skip_name_record(run.log_values_file);
        report::HeadingText heading;
        report::build_heading_text(field, heading);
        intake::FileName report_file_name;
        intake::FileName table_file_name;
        intake::read_file_name(run.file_names_file, report_file_name);
        intake::read_file_name(run.file_names_file, table_file_name);
        run.report_file.open(
            without_trailing_blanks(std::string_view(report_file_name, sizeof report_file_name)));
        run.table_file.open(
            without_trailing_blanks(std::string_view(table_file_name, sizeof table_file_name)));
        const report::ReportFiles files{run.collective_report, run.report_file};
        report::write_heading(files, field, sites, answers.cf);

        for (int i = 0; i < design.nlabs; ++i) {
            intake::read_site_values(run.values_file, run.data, i, design.nbatch, design.nreps);
            intake::read_site_values(run.log_values_file, run.dataln, i, design.nbatch,
                                     design.nreps);
        }
        anova::ClassicalRaw classical;
        anova::classical_raw(run.data, design, run.batch, run.labs, classical);
        const anova::ClassicalLog classical_log =
            anova::classical_log(run.dataln, design, run.batchln, run.labsln);
        report::write_classical_section(files, classical, classical_log, answers.cf, answers.cl);

        report::write_robust_heading(files);
        anova::RobustResult robust;
        anova::robust(run.data, design, run.batch, run.labs, classical.ms, run.robust_work, robust);
        report::write_robust_table(files, robust, answers.cf, answers.cl);
        report::write_percentage_table(run.table_file, heading, heading_tail,
                                       anova::share_of(robust.c.sl, robust.c.sr),
                                       anova::share_of(robust.c.sb, robust.c.sr),
                                       anova::share_of(robust.c.se, robust.c.sr));
        report::write_robust_figures(files, robust, answers.cf, answers.cl);
        report::write_block_end(run.collective_report);
        run.report_file.close();
        run.table_file.close();
    }
    run.values_file.close();
    run.log_values_file.close();
    run.collective_report.close();
    run.file_names_file.close();
    records::normal_end();
}

}  // namespace veldrim::app
