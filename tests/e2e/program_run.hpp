#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"

// Runs the built program as a user would: in a folder of its own, with the standard input read
// from a file, and collects what it leaves behind.

namespace veldrim::test {

struct RunResult {
    int exit_status = -1;  // -1 when the program did not exit normally (signal, time-out)
    std::string out;       // standard output bytes
    std::string err;       // standard error bytes
};

// The program under test: its path comes from the build, or from VELDRIM_PROGRAM; with
// VELDRIM_RUNNER set (wine) it is started through that runner, a Windows build under Wine.
const std::string& program_path();
bool runs_on_windows();

// Starts `command` (the program under test when empty) in `folder` with the given descriptors
// as its standard streams; `close_in_child` are descriptors the child must not keep (the other
// ends of its pipes). Returns the child's pid.
int start_in_folder(const TempFolder& folder, int in, int out, int err,
                    std::initializer_list<int> close_in_child,
                    const std::vector<std::string>& command = {});

// Runs the program in `folder` with `input` as its standard input (a file, as a redirection
// gives it). Time-out in seconds.
RunResult run_program(const TempFolder& folder, const std::string& input, int timeout_seconds = 60);

// The three answers and the ENTER at the count pause.
std::string answers(const std::string& data_file, const std::string& cf = "2",
                    const std::string& cl = "95");

// Splits bytes into records at CR LF; fails the test when a record end is not CR LF.
std::vector<std::string> records(const std::string& bytes);

// Whether `text` holds `part`, showing the text when it does not.
::testing::AssertionResult contains(const std::string& text, const std::string& part);

// UTF-8 text to the code pages the program writes.
std::string cp737(const std::string& utf8);
std::string cp1253(const std::string& utf8);

}  // namespace veldrim::test
