/*
 * Takes each variable in turn through reading, classical analysis, robust analysis and report
 * writing. The work files stay open across the loop and are read forward, so each turn must
 * consume exactly one variable's records before the next begins. The tables are shared scratch
 * space, refilled for each variable. The classical step must come first, because the robust one
 * starts from its cell means and falls back on its mean squares.
 */
#include "app/analysis_pass.hpp"

#include <string>
#include <string_view>

#include "anova/classical.hpp"
#include "anova/figures.hpp"
#include "anova/robust.hpp"
#include "app/text.hpp"
#include "intake/run_files.hpp"
#include "intake/work_files.hpp"
#include "model/limits.hpp"
#include "report/percentage_table.hpp"
#include "report/report_block.hpp"

namespace veldrim::app {

namespace {

// Site i's values from a value work file into table[i][sample][analysis], analysis fastest.
void read_site(records::Stream& file, anova::SiteTable& table, int i) {
    intake::SiteValues values;
    intake::read_site_values(file, values);
    // With two samples of two analyses, values[2] goes to table[i][1][0]: sample moves on only
    // after its analyses are filled.
    int m = 0;
    for (int j = 0; j < model::kSamplesPerSite; ++j)
        for (int k = 0; k < model::kAnalysesPerSample; ++k) table[i][j][k] = values[m++];
}

}  // namespace

void run_analysis_pass(RunTables& tables, RunStreams& streams, const Answers& answers,
                       const DataFileCounts& counts) {
    streams.file_names_file.open(std::string(intake::kFileNamesWorkFile));
    const anova::Design design{counts.sites, model::kSamplesPerSite, model::kAnalysesPerSample};
    streams.values_file.open(std::string(intake::kValuesWorkFile));
    streams.log_values_file.open(std::string(intake::kLogValuesWorkFile));
    streams.collective_report.open(std::string(intake::kCollectiveReport));
    for (int variable = 1; variable <= counts.variables; ++variable) {
        intake::NameField field;
        intake::read_name_record(streams.values_file, field);
        // The name is already known from the raw file, but its record must still be passed so that
        // both streams stand at the first site's values.
        intake::skip_name_record(streams.log_values_file);
        report::HeadingText heading;
        const std::string_view name(field, sizeof field);
        report::build_heading_text(name, heading);
        intake::FileName report_file_name;
        intake::FileName table_file_name;
        // Two names are taken per variable, report first and table second; swapping the reads
        // would swap the outputs.
        intake::read_file_name(streams.file_names_file, report_file_name);
        intake::read_file_name(streams.file_names_file, table_file_name);
        streams.report_file.open(
            without_trailing_blanks(std::string_view(report_file_name, sizeof report_file_name)));
        streams.table_file.open(
            without_trailing_blanks(std::string_view(table_file_name, sizeof table_file_name)));
        const report::ReportFiles files{streams.collective_report, streams.report_file};
        report::write_heading(files, name, counts.sites, answers.cf);

        for (int i = 0; i < design.nlabs; ++i) {
            read_site(streams.values_file, tables.data, i);
            read_site(streams.log_values_file, tables.dataln, i);
        }
        anova::ClassicalRaw classical;
        anova::classical_raw(tables.data, design, tables.batch, tables.labs, classical);
        const anova::ClassicalLog classical_log =
            anova::classical_log(tables.dataln, design, tables.batchln, tables.labsln);
        report::write_classical_section(files, classical, classical_log, answers.cf, answers.cl);

        report::write_robust_heading(files);
        anova::RobustResult robust;
        // Overwrites batch and labs with robust values, so the classical means are gone from here
        // on.
        anova::robust(tables.data, design, tables.batch, tables.labs, classical.ms,
                      tables.robust_work, robust);
        report::write_robust_table(files, robust, answers.cf, answers.cl);
        // Shares are of the total variance: components 2, 1 and 1 give sr = 6 and shares of about
        // 66.7, 16.7 and 16.7 per cent.
        report::write_percentage_table(
            streams.table_file, heading, anova::share_of(robust.c.sl, robust.c.sr),
            anova::share_of(robust.c.sb, robust.c.sr), anova::share_of(robust.c.se, robust.c.sr));
        report::write_robust_figures(files, robust, answers.cf, answers.cl);
        report::write_block_end(streams.collective_report);
        // Both per-variable streams are reopened under new names in the next turn, while the
        // collective report stays open to gather every block.
        streams.report_file.close();
        streams.table_file.close();
    }
    streams.values_file.close();
    streams.log_values_file.close();
    streams.collective_report.close();
    streams.file_names_file.close();
}

}  // namespace veldrim::app
