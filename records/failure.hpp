#pragma once

#include <initializer_list>
#include <string_view>

// The three ways a run ends besides its normal end.

namespace veldrim::records {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitDataError = 1;
inline constexpr int kExitFailure = 2;

class Stream;

// Failure convention: a message on the standard error stream naming the file, what went wrong
// and the system's reason; every completed record is written out first; exit status 2.
[[noreturn]] void fail(std::string_view file, std::string_view what, int error_number = 0);

// The console streams of the run.
Stream& console_in();
Stream& console_out();

// Writes a line on the console, then reads one line and discards it.
void pause_for_enter();

// Data-error stop: the message lines (code page 737), an empty line, the pause, the note on
// floating-point exception conditions, exit status 1.
[[noreturn]] void data_error_stop(std::initializer_list<std::string_view> lines);

// Normal end: everything written out, exit status 0.
[[noreturn]] void normal_end();

// What ends the process with a status. A harness that runs the program in-process (fuzzing)
// puts a function in place that throws instead of exiting; it must not return.
using RunEnd = void (*)(int status);
void set_run_end(RunEnd end) noexcept;

}  // namespace veldrim::records
