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
    intake::HeaderLine af1;
    intake::HeaderLine af2;
    intake::CommaPositions ikoma;
    intake::MeasurementTable a2;
    intake::MeasurementTable a2ln;
    intake::StemBuffer ff2;

    anova::SiteTable data;
    anova::SiteTable dataln;
    anova::CellTable batch;
    anova::CellTable batchln;
    anova::SiteVector labs;
    anova::SiteVector labsln;
    anova::RobustWork robust_work;

    Stream data_file;
    Stream anov;
    Stream anovln;
    Stream filetp;
    Stream results;
    Stream report_file;
    Stream table_file;
};

RunData run;

}  // namespace

void veldrim4a_gr() {
    Answers answers;
    ask_questions(answers);
    show_banner();

    // The intake pass.
    run.data_file.open(without_trailing_blanks(std::string_view(answers.afile, sizeof answers.afile)));
    intake::check_data_file_is_no_run_file(run.data_file);
    intake::read_header_line(run.data_file, run.af1);
    const int ncol = intake::count_commas(run.af1) - 1;
    const int isam = intake::count_records(run.data_file);
    if (isam % 4 != 0) intake::record_count_stop();
    const int nsample = isam / 4;
    intake::check_intake(run.af1, nsample, run.data_file);
    const int nd = intake::kMaxSites;
    const int md = intake::kMaxColumns;
    run.data_file.rewind();
    run.anov.open(std::string(intake::kAnovTxt));
    run.anovln.open(std::string(intake::kAnovLnTxt));
    intake::read_header_line(run.data_file, run.af2);
    intake::comma_positions(run.af2, run.ikoma);
    intake::reade(run.data_file, run.a2, run.a2ln, nsample, ncol, nd, md);
    intake::printf(run.af2, run.ff2, ncol, run.ikoma);
    intake::printe(run.anov, run.anovln, run.a2, run.a2ln, nsample, ncol, nd, md, run.af2,
                   run.ikoma);
    run.anov.close();
    run.anovln.close();
    run.data_file.close();

    // The analysis pass.
    report::HeadingTail e1;
    report::set_heading_tail(e1);
    run.filetp.open(std::string(intake::kFileTpCtl));
    const anova::Design design{nsample, 2, 2};  // nlabs, nbatch, nreps
    const int nb = ncol;
    run.anov.open(std::string(intake::kAnovTxt));
    run.anovln.open(std::string(intake::kAnovLnTxt));
    run.results.open(std::string(intake::kResultsTxt));
    for (int ib = 1; ib <= nb; ++ib) {
        intake::NameField field;
        intake::read_name_record(run.anov, field);
        intake::skip_name_record(run.anovln);
        report::HeadingText heading;
        report::build_heading_text(field, heading);
        intake::FileName namex;
        intake::FileName namep;
        intake::read_file_name(run.filetp, namex);
        intake::read_file_name(run.filetp, namep);
        run.report_file.open(without_trailing_blanks(std::string_view(namex, sizeof namex)));
        run.table_file.open(without_trailing_blanks(std::string_view(namep, sizeof namep)));
        const report::ReportFiles files{run.results, run.report_file};
        report::write_heading(files, field, nsample, answers.cf);

        for (int i = 0; i < design.nlabs; ++i) {
            intake::read_site_values(run.anov, run.data, i, design.nbatch, design.nreps);
            intake::read_site_values(run.anovln, run.dataln, i, design.nbatch, design.nreps);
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
        report::write_percentage_table(run.table_file, heading, e1,
                                       anova::share_of(robust.c.sl, robust.c.sr),
                                       anova::share_of(robust.c.sb, robust.c.sr),
                                       anova::share_of(robust.c.se, robust.c.sr));
        report::write_robust_figures(files, robust, answers.cf, answers.cl);
        report::write_block_end(run.results);
        run.report_file.close();
        run.table_file.close();
    }
    run.anov.close();
    run.anovln.close();
    run.results.close();
    run.filetp.close();
    normal_end();
}

}  // namespace veldrim::app
