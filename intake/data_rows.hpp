#pragma once

#include "model/limits.hpp"

namespace veldrim::app {
class Stream;
}

namespace veldrim::intake {

// Reads four rows per site from the data file into a (the variables, then the site code), puts
// the natural logarithms of the variables' values into aln, then checks site by site that every
// value was given and that the site codes agree; shows the counts and pauses for ENTER.
void reade(app::Stream& data, MeasurementTable& a, MeasurementTable& aln, int nsample, int ncol,
           int nd, int md);

}  // namespace veldrim::intake
