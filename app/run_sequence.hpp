#pragma once

namespace veldrim::app {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitDataError = 1;  // the data file was refused
inline constexpr int kExitFailure = 2;    // a file or console operation failed

// The file descriptors of the console: input, output and the standard error stream.
struct ConsoleHandles {
    int input = 0;
    int output = 1;
    int error = 2;
};

// A whole run: the dialogue, the intake pass and the analysis pass. It ends in one place, here,
// by its normal end, a data-error stop or a failure: every stream of the run writes out what it
// holds, then the message of a failure, or the note on floating-point exception conditions of a
// data-error stop, goes to the standard error stream. Returns the exit status. The run keeps
// nothing: runs one after another in one process write what runs in processes of their own do.
int run_uncertainty_analysis(const ConsoleHandles& handles = {});

}  // namespace veldrim::app
