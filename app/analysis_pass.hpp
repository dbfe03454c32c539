#pragma once

#include "app/dialogue.hpp"
#include "app/intake_pass.hpp"
#include "app/run_state.hpp"

namespace veldrim::app {

// The analysis pass: for every variable, in header order, its name, file names and values read
// back from the work files, the classical and the robust analysis, and its report block in the
// collective report and in its own report file, with its percentage table.
void run_analysis_pass(RunTables& tables, RunStreams& streams, const Answers& answers,
                       const DataFileCounts& counts);

}  // namespace veldrim::app
