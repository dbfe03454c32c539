#pragma once

namespace veldrim::app {

// The main routine: the dialogue, the intake pass and the analysis pass over the variables.
// It does not return: the run ends by its normal end, a data-error stop or a failure.
[[noreturn]] void run_uncertainty_analysis();

}  // namespace veldrim::app
