#pragma once

#include "intake/data_rows.hpp"
#include "intake/header.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::intake {

using NameField = char[model::kShownNameLength];  // a name as the reports show it
using FileName = char[model::kFileNameLength];

// Writes every variable's name record and its four values per site to the value work file
// "ANOV.TXT" and the logarithms to "ANOVLN.TXT".
void write_value_work_files(records::Stream& values_file, records::Stream& log_values_file,
                            const MeasurementTable& values, const MeasurementTable& log_values,
                            int sites, int variables, const HeaderLine& header,
                            const CommaPositions& commas);

// Read-back in the analysis pass, one variable per turn.
void read_name_record(records::Stream& values_file, NameField& field);
void skip_name_record(records::Stream& log_values_file);
void read_file_name(records::Stream& file_names_file, FileName& name);
// The four values of a site's record: sample 1 analyses 1 and 2, sample 2 analyses 1 and 2.
using SiteValues = float[model::kRowsPerSite];
void read_site_values(records::Stream& s, SiteValues& values);

}  // namespace veldrim::intake
