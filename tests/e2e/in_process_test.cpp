// Runs one after another in one process against runs in processes of their own: the run keeps
// nothing from one run to the next (no open streams, no buffered bytes, no floating-point
// exception conditions, no tables), so each in-process run writes what the program writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/run_sequence.hpp"
#include "tests/e2e/example_data.hpp"
#include "tests/e2e/program_run.hpp"

namespace veldrim::test {
namespace {

struct Case {
    const char* name;
    std::string data;
    std::string answers;
};

std::string example_file() {
    std::ifstream f(std::string(VELDRIM_SOURCE_DIR) + "/examples/duplicates.csv", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A run in this process, in `folder`, with the console on files of `console`.
RunResult run_in_process(const ProgramFolder& folder, const ProgramFolder& console,
                         const std::string& input) {
    console.write("in", input);
    const int in = ::open((console / "in").c_str(), O_RDONLY);
    const int out = ::open((console / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open((console / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    RunResult r;
    r.exit_status = app::run_uncertainty_analysis({in, out, err});
    std::filesystem::current_path(before);
    ::close(in);
    ::close(out);
    ::close(err);
    r.out = console.read("out");
    r.err = console.read("err");
    return r;
}

TEST(InProcess, RunsOneAfterAnotherWriteWhatProcessesOfTheirOwnWrite) {
    const std::string mismatch = "Cu,Site,\n1,1\n1,1\n1,1\n1,1\n2,2\n2,2\n2,2\n2,9\n";
    // The logarithm of zero raises division by zero: the note of this stop, not of the next.
    const std::string zero_mismatch = "Cu,Site,\n0,1\n3,1\n3,1\n3,1\n2,2\n2,2\n2,2\n2,9\n";
    const std::string unreadable = "Cu,Site,\n1,1\n1,1\n1,1\n1,1\n2,2\nx2,2\n2,2\n2,2\n";
    const std::vector<Case> cases = {
        {"zero at a site code stop", zero_mismatch, answers("data.csv")},
        {"site code stop", mismatch, answers("data.csv")},
        {"example", example_file(), answers("data.csv", "1.96")},
        {"unreadable value", unreadable, answers("data.csv")},
        {"example again", example_file(), answers("data.csv")},
        {"three sites", three_site_file(), answers("data.csv")},
        {"input ends at the first question", three_site_file(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder own_process;
        ProgramFolder in_process;
        ProgramFolder console;
        own_process.write("data.csv", c.data);
        in_process.write("data.csv", c.data);
        const RunResult expected = run_program(own_process, c.answers);
        const RunResult got = run_in_process(in_process, console, c.answers);
        EXPECT_EQ(got.exit_status, expected.exit_status);
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(got.err, expected.err);
        ASSERT_EQ(in_process.files(), own_process.files());
        for (const std::string& name : own_process.files())
            EXPECT_EQ(in_process.read(name), own_process.read(name)) << name;
    }
}

}  // namespace
}  // namespace veldrim::test
