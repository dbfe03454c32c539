#pragma once

#include "app/dialogue.hpp"
#include "app/run_state.hpp"

namespace veldrim::app {

struct DataFileCounts {
    int sites;
    int variables;
};

// The intake pass: opens and checks the data file, reads its rows and the logarithms, shows the
// counts and pauses, then writes the three work files. A refused data file is an
// intake::DataError.
DataFileCounts run_intake_pass(RunTables& tables, RunStreams& streams, const Console& console,
                               const Answers& answers);

}  // namespace veldrim::app
