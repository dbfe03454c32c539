#pragma once

namespace veldrim::app {

// The main routine: the dialogue, the intake pass and the analysis pass over the variables.
// It does not return: the run ends by its normal end, a data-error stop or a failure.
[[noreturn]] void veldrim4a_gr();

}  // namespace veldrim::app
