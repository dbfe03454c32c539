/*
 * Goes through the data file twice on one stream: the first pass settles the numbers of sites and
 * variables from the header and the record count, and after a rewind the second fills the tables.
 * The counts are shown only once the rows have passed their checks, and the work files are written
 * from the tables after that pause. A DataError on the way skips everything behind it.
 */
#include "app/intake_pass.hpp"

#include <string>
#include <string_view>

#include "app/text.hpp"
#include "intake/data_rows.hpp"
#include "intake/file_names.hpp"
#include "intake/header.hpp"
#include "intake/intake_guard.hpp"
#include "intake/run_files.hpp"
#include "intake/work_files.hpp"

namespace veldrim::app {

DataFileCounts run_intake_pass(RunTables& tables, RunStreams& streams, const Console& console,
                               const Answers& answers) {
    records::Stream& data_file = streams.data_file;
    // A name typed at a Windows console arrives in the console's code page, not the system's.
    data_file.open(without_trailing_blanks(
                       std::string_view(answers.data_file_name, sizeof answers.data_file_name)),
                   console.in.typed_text_code_page());
    intake::check_data_file_is_no_run_file(data_file);
    const bool header_longer = intake::read_header_line(data_file, tables.counted_header);
    // One comma follows each variable name and one more the site column: "V1,V2,Site," has 3
    // commas and gives 2 variables.
    const int variables = intake::count_commas(tables.counted_header) - 1;
    const int records_after_header = intake::count_records(data_file);
    // Tested before the division, which would drop a partial site: at four rows to a site, 102
    // records would pass as 25 sites.
    if (records_after_header % model::kRowsPerSite != 0) intake::refuse_record_count();
    const int sites = records_after_header / model::kRowsPerSite;
    intake::check_intake(tables.counted_header, header_longer, sites, data_file);
    // Counting has moved past the rows; reading the header again then leaves the stream at the
    // first data row.
    data_file.rewind();
    streams.values_file.open(std::string(intake::kValuesWorkFile));
    streams.log_values_file.open(std::string(intake::kLogValuesWorkFile));
    intake::read_header_line(data_file, tables.header);
    intake::find_commas(tables.header, tables.commas);
    intake::read_data_rows(data_file, tables.values, tables.log_values, sites, variables);
    show_counts(console, sites, variables);
    intake::write_file_names_work_file(streams.file_names_file, tables.header, variables,
                                       tables.commas);
    intake::write_value_work_files(streams.values_file, streams.log_values_file, tables.values,
                                   tables.log_values, sites, variables, tables.header,
                                   tables.commas);
    // The analysis pass reads these files back, so they must be complete before this function
    // returns.
    streams.values_file.close();
    streams.log_values_file.close();
    data_file.close();
    return {sites, variables};
}

}  // namespace veldrim::app
