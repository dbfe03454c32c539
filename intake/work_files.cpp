/*
 * Carries names and values from the intake pass to the analysis pass in two files of the same
 * layout: for each variable a name record, then one record per site. The readers keep no position
 * of their own, so they must follow the order of writing. A wrong number of reads shifts
 * everything after it.
 */
#include "intake/work_files.hpp"

#include <string>

#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::intake {

void write_value_work_files(records::Stream& values_file, records::Stream& log_values_file,
                            const MeasurementTable& values, const MeasurementTable& log_values,
                            int sites, int variables, const HeaderLine& header,
                            const CommaPositions& commas) {
    records::Record record;
    for (int v = 0; v < variables; ++v) {
        // A name longer than the name record is cut, so it cannot spill into the value records.
        std::string_view name =
            header_field(header, commas, v + 1).substr(0, model::kMaxNameLength);
        // write_wrapped writes at least one record, even for an empty name, and the cut to 20
        // characters keeps it to exactly one. The readers count on that.
        records::write_wrapped(values_file, model::kMaxNameLength, name);
        records::write_wrapped(log_values_file, model::kMaxNameLength, name);
        for (int i = 0; i < sites; ++i) {
            record.clear();
            for (int k = 0; k < model::kRowsPerSite; ++k) record.free_real(values[i][v][k]);
            values_file.write_record(record.view());
            record.clear();
            for (int k = 0; k < model::kRowsPerSite; ++k) record.free_real(log_values[i][v][k]);
            log_values_file.write_record(record.view());
        }
    }
}

void read_name_record(records::Stream& values_file, NameField& field) {
    records::read_fixed(values_file, field, model::kShownNameLength);
}

void skip_name_record(records::Stream& log_values_file) {
    // One character is enough, because a fixed-length read moves past the whole record.
    char first_character = ' ';
    records::read_fixed(log_values_file, &first_character, 1);
}

void read_file_name(records::Stream& file_names_file, FileName& name) {
    records::read_fixed(file_names_file, name, static_cast<int>(sizeof name));
}

void read_site_values(records::Stream& s, SiteValues& values) {
    constexpr int n = model::kRowsPerSite;
    float read[n] = {};
    bool assigned[n] = {};
    // Taken before the read moves the stream on, so that the message names the record where the
    // values were expected.
    long record = s.record_number();
    records::read_free(s, n, read, assigned);
    // An item left unassigned still holds 0, which looks like a real value, so the flags decide.
    // The caller's array is filled only after this check.
    for (int m = 0; m < n; ++m) {
        if (!assigned[m])
            s.fail("record " + std::to_string(record) + ": " + std::to_string(n) +
                   " values were expected");
    }
    for (int m = 0; m < n; ++m) values[m] = read[m];
}

}  // namespace veldrim::intake
