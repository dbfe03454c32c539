#pragma once

#include "model/limits.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::intake {

// The values of the data file: [site][column][row of the site], 0-based; the columns are the
// variables, then the site code.
using MeasurementTable = float[model::kMaxSites][model::kMaxColumns][model::kRowsPerSite];

// Reads four rows per site from the data file into `values` (the variables, then the site code),
// puts the natural logarithms of the variables' values into `log_values`, then checks site by
// site that every value was given and that the site codes agree (a DataError when not).
void read_data_rows(records::Stream& data, MeasurementTable& values, MeasurementTable& log_values,
                    int sites, int variables);

}  // namespace veldrim::intake
