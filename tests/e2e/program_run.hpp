#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/temp_folder.hpp"

// Runs the built program as a user would: in a folder of its own, with the standard input read
// from a file, and collects what it leaves behind.

namespace veldrim::test {

struct RunResult {
    int exit_status = -1;  // -1 when the program did not exit normally (signal, time-out)
    std::string out;       // standard output bytes
    std::string err;       // standard error bytes
};

// The folder a run of the program under test works in, removed again with the object. Its file
// names are the bytes the program gives the file system (see name_on_disk), whatever the disk
// holds them as.
class ProgramFolder {
  public:
    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(const std::string& name) const;

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names of the regular files in the folder, sorted.
    std::vector<std::string> files() const;

  private:
    TempFolder folder_;
};

// The program under test: its path comes from the build, or from VELDRIM_PROGRAM; with
// VELDRIM_RUNNER set (wine) it is started through that runner, a Windows build under Wine.
const std::string& program_path();
bool runs_on_windows();

// The program hands file names to the file system as bytes. Linux keeps them; a Greek Windows
// reads them as Windows-1253 letters, which Wine keeps on the Linux disk in UTF-8.
std::string name_on_disk(const std::string& program_bytes);
std::string name_for_program(const std::string& disk_name);

// Starts `command` (the program under test when empty) in `folder` with the given descriptors
// as its standard streams; `close_in_child` are descriptors the child must not keep (the other
// ends of its pipes). Returns the child's pid.
int start_in_folder(const ProgramFolder& folder, int in, int out, int err,
                    std::initializer_list<int> close_in_child,
                    const std::vector<std::string>& command = {});

// A run of the program in `folder` that the test may feed while it runs. The time-outs only keep
// a hanging run from hanging the test: such a run is killed and reported as not exited.
class RunningProgram {
  public:
    // Standard input: the descriptor `in`, or a pipe that feed() writes into when it is -1.
    explicit RunningProgram(const ProgramFolder& folder, int in = -1);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void feed(const std::string& bytes);
    // Reads the standard output until it holds `size` bytes or more, or ends; returns it.
    const std::string& output_until(std::size_t size, int timeout_seconds = 60);
    // Ends the input, reads both outputs to their end and waits for the exit.
    RunResult finish(int timeout_seconds = 60);
    // Ends the run as a user who closes its console would: by a signal it cannot catch.
    void kill_child();

  private:
    bool pump(int wait_ms);  // reads what has come; false once both outputs have ended

    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    RunResult result_;
};

// Runs the program in `folder` at a pseudo-terminal of 80 by 25, in the locale `lang`, as a user
// at a console: each of `answers` (UTF-8) is typed, with the Enter key, once the screen shows
// "ENTER" once more. Under Wine the program then has a real Windows console, which draws with
// escape sequences: the result's `out` is the screen text with those removed.
RunResult run_at_terminal(const ProgramFolder& folder, const std::vector<std::string>& answers,
                          const std::string& lang, int timeout_seconds = 60);

// Runs the program in `folder` with `input` as its standard input (a file, as a redirection
// gives it). Time-out in seconds.
RunResult run_program(const ProgramFolder& folder, const std::string& input,
                      int timeout_seconds = 60);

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
