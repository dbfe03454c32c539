// The console dialogue, the run sequence's ends and the failure convention, run end to end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/console_text.hpp"
#include "tests/e2e/example_data.hpp"
#include "tests/e2e/program_run.hpp"

namespace veldrim::test {
namespace {

// The expected output ends with the pause line and the comparison is exact, so a second pause or
// anything printed after the first fails the test.
TEST(Dialogue, TypicalRunShowsQuestionsBannerCountsAndOnePause) {
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, console::through_counts("   3", "   1"));
    EXPECT_EQ(r.err, "");
    // Comparing vectors is sensitive to order: the names stand in byte order, capitals before
    // small letters, so data.csv comes after FILETP.CTL.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"ANOV.TXT", "ANOVLN.TXT", "CuP.DAT", "CuX.TXT",
                                                     "FILETP.CTL", "data.csv", "resultsX.txt"}));
}

struct FailureCase {
    const char* title;
    std::string input;
    const char* stderr_part;  // the message names the stream and what went wrong
    int questions_shown;      // questions written before the failure; 4: all and the banner
    // GoogleTest finds this by argument-dependent lookup and prints the title for a failing case;
    // without it the parameter would appear as raw bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.title; }
};

class FailureConvention : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureConvention, EndsWithStatus2AndAMessageOnStandardError) {
    const FailureCase& c = GetParam();
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    RunResult r = run_program(dir, c.input);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_TRUE(contains(r.err, c.stderr_part));
    // Exactly one newline means the whole message is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::vector<std::string> asked = {console::kAskFile, console::kAskCf, console::kAskCl};
    // With 2, the first two questions remain, the second being the one whose answer failed. A 4 is
    // clamped to 3 here, and the text built from it is then replaced by the questions plus the
    // banner.
    asked.resize(std::min<std::size_t>(3, static_cast<std::size_t>(c.questions_shown)));
    std::string expected = console::lines(asked);
    if (c.questions_shown == 4) expected = console::questions() + console::banner();
    EXPECT_EQ(r.out, expected);
}

// Each input holds the file name, the two numbers and the answer to the pause, one per line. The
// empty name fails only after all three questions and the banner, because the file is opened after
// them; a bad number fails at its own question.
INSTANTIATE_TEST_SUITE_P(
    Console, FailureConvention,
    ::testing::Values(
        FailureCase{"empty name", "\n2\n95\n\n", "file \"\": cannot be opened", 4},
        FailureCase{"text for the coverage factor", "data.csv\nabc\n95\n\n",
                    "standard input: record 2: \"abc\" is not a number", 2},
        FailureCase{"two numbers", "data.csv\n2 95\n95\n\n",
                    "one number written with a decimal point is expected for the coverage factor",
                    2},
        FailureCase{"a lone slash", "data.csv\n/\n95\n\n",
                    "no value was given for the coverage factor", 2},
        FailureCase{"a leading comma", "data.csv\n2\n,95\n\n",
                    "no value was given for the confidence level", 3}),
    [](const auto& p) {
        // Test names may hold only letters, digits and underscores, so "a lone slash" becomes
        // a_lone_slash. Two titles that differ only in punctuation would collide. The cast keeps a
        // negative char out of isalnum, where it is undefined.
        std::string name;
        for (char ch : std::string(p.param.title))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(Dialogue, OnlyTheFirst40CharactersOfTheAnswerNameTheFile) {
    ProgramFolder dir;
    // 36 letters and the 4 of ".csv" make exactly 40, so the text appended to the answer starts at
    // character 41. If it counted, the name would match no file in the folder.
    const std::string name40 = std::string(36, 'd') + ".csv";
    dir.write(name40, three_site_file());
    RunResult r = run_program(dir, answers(name40 + "ignored beyond forty"));
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(dir.exists("CuX.TXT"));
}

TEST(Dialogue, BlankLinesBeforeANumberAreWaitedThrough) {
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    // An empty line and one of spaces precede the 2, another empty line precedes the 95, and the
    // last one answers the pause. The 95 also carries a trailing blank and comma, which must not
    // spoil it. The output must match a plain run, so no question is asked twice.
    RunResult r = run_program(dir, "data.csv\n\n   \n2\n\n95 ,\n\n");
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, console::through_counts("   3", "   1"));
}

// Each question must reach a pipe before the program waits for its answer.
TEST(Dialogue, EachQuestionArrivesThroughAPipeBeforeTheProgramWaits) {
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    // The ends in braces are the two that stay with the test: it writes answers to one and reads
    // the console from the other.
    pid_t pid = start_in_folder(dir, to_child[0], from_child[1], -1, {to_child[1], from_child[0]});
    ::close(to_child[0]);
    ::close(from_child[1]);
    std::string seen;
    // Waits at most 200 times 50 ms, about 10 seconds of silence, and stops early at end of file
    // or a read error. The text gathered in seen is kept between calls, so output that arrives
    // together with an earlier question is still found.
    auto wait_for = [&](const std::string& text) {
        for (int tries = 0; tries < 200 && seen.find(text) == std::string::npos; ++tries) {
            pollfd p{from_child[0], POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[4096];
                ssize_t n = ::read(from_child[0], buf, sizeof buf);
                if (n <= 0) break;
                seen.append(buf, static_cast<std::size_t>(n));
            }
        }
        return seen.find(text) != std::string::npos;
    };
    // A failed ASSERT returns from this lambda only; the test itself goes on.
    auto say = [&](const std::string& line) {
        ASSERT_EQ(::write(to_child[1], line.data(), line.size()),
                  static_cast<ssize_t>(line.size()));
    };
    // Each answer is sent only after its question has been seen, so a program that held its output
    // back would run into the time limit here.
    EXPECT_TRUE(wait_for(cp737(console::kAskFile) + "\r\n"));
    say("data.csv\n");
    EXPECT_TRUE(wait_for(cp737(console::kAskCf) + "\r\n"));
    say("2\n");
    EXPECT_TRUE(wait_for(cp737(console::kAskCl) + "\r\n"));
    say("95\n");
    EXPECT_TRUE(wait_for(cp737(console::kPause) + "\r\n"));
    say("\n");
    ::close(to_child[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(from_child[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A console whose reader has gone refuses the program's writes: a failure, not a normal end.
TEST(Dialogue, AConsoleThatRefusesWritesEndsTheRunWithStatus2) {
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    dir.write("answers.txt", answers("data.csv"));
    int out_pipe[2];
    int err_pipe[2];
    ASSERT_EQ(::pipe(out_pipe), 0);
    ASSERT_EQ(::pipe(err_pipe), 0);
    ::close(out_pipe[0]);  // nobody reads the console
    // The answers come from a file, so the console is the only broken stream.
    int in = ::open((dir.path() / "answers.txt").c_str(), O_RDONLY);
    pid_t pid = start_in_folder(dir, in, out_pipe[1], err_pipe[1], {err_pipe[0]});
    ::close(in);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    std::string err;
    char buf[4096];
    // Reading ends when every write end is closed, which is why the test closes its own copy
    // first. Draining the pipe before waitpid also keeps a long message from blocking the child.
    for (ssize_t n; (n = ::read(err_pipe[0], buf, sizeof buf)) > 0;)
        err.append(buf, static_cast<std::size_t>(n));
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process, so a
    // normal exit must be established before the status is read.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(contains(err, "standard output"));
    EXPECT_FALSE(dir.exists("resultsX.txt"));
}

// A data file that is one of the run's own files would be cut short by the first record written
// to it; the run stops before it opens or creates any other file. The bad-input table has the
// names typed as they stand; here the same file is reached by other paths.
class DataFileClash : public ::testing::TestWithParam<const char*> {};

TEST_P(DataFileClash, StopsBeforeAnyOtherFileIsOpened) {
    const std::string work_file = GetParam();
    ProgramFolder dir;
    const std::string data = three_site_file();
    dir.write(work_file, data);
    // The path through sub/.. resolves only if sub exists.
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(dir / work_file, dir / "link.csv");
    // The last element is spelled as std::string because all elements of the braced list must have
    // one type. The three runs share a folder, so each relies on the one before having left the
    // data intact.
    for (const std::string& typed :
         {"./" + work_file, "sub/../" + work_file, std::string("link.csv")}) {
        RunResult r = run_program(dir, answers(typed));
        EXPECT_EQ(r.exit_status, 1) << typed;
        EXPECT_EQ(r.out, console::clash_stop()) << typed;
        EXPECT_EQ(dir.read(work_file), data);
        std::vector<std::string> expected_files = {work_file, "link.csv"};
        // The place of link.csv depends on the parameter: it follows ANOV.TXT but precedes
        // resultsX.txt.
        std::sort(expected_files.begin(), expected_files.end());
        EXPECT_EQ(dir.files(), expected_files);
    }
}

INSTANTIATE_TEST_SUITE_P(WorkFiles, DataFileClash,
                         ::testing::Values("FILETP.CTL", "ANOV.TXT", "ANOVLN.TXT", "resultsX.txt"),
                         [](const auto& p) {
                             // The part before the dot is enough, as FILETP for FILETP.CTL, and a
                             // dot is not allowed in a test name.
                             std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });

// Files are compared, not names: on Linux anov.txt is another file than ANOV.TXT, on Windows,
// whose file system ignores letter case, it is the same file and must be refused.
TEST(Dialogue, AFileOfASimilarNameClashesOnlyWhereItIsTheSameFile) {
    ProgramFolder dir;
    const std::string data = three_site_file();
    dir.write("anov.txt", data);
    RunResult r = run_program(dir, answers("anov.txt"));
    if (runs_on_windows()) {
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(dir.read("anov.txt"), data);
        EXPECT_EQ(dir.files(), std::vector<std::string>{"anov.txt"});
    } else {
        EXPECT_EQ(r.exit_status, 0) << r.err;
    }
}

// A spreadsheet holds the file open and lets others read it, not write it: the opening falls
// back to reading only, and the run goes on.
TEST(Dialogue, ADataFileThatAnotherProgramHoldsOpenIsStillRead) {
    const char* hold_open = std::getenv("VELDRIM_HOLD_OPEN");
    // The environment variable supplies the command that holds the file, so the test is skipped
    // when it is unset, even on Windows.
    if (!runs_on_windows() || hold_open == nullptr) GTEST_SKIP() << "Windows only: sharing modes";
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    int to_holder[2];
    int from_holder[2];
    ASSERT_EQ(::pipe(to_holder), 0);
    ASSERT_EQ(::pipe(from_holder), 0);
    pid_t pid = start_in_folder(dir, to_holder[0], from_holder[1], -1,
                                {to_holder[1], from_holder[0]}, {hold_open, "data.csv"});
    ::close(to_holder[0]);
    ::close(from_holder[1]);
    std::string said;
    char buf[64];
    // The run may start only once the file is held. The text is searched before each read, so the
    // loop does not block after "ready" has arrived, even in pieces.
    for (ssize_t n; said.find("ready") == std::string::npos &&
                    (n = ::read(from_holder[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<std::size_t>(n));
    ASSERT_NE(said.find("ready"), std::string::npos);
    // The holder's input is closed only after this run, so that the file stays held throughout it.
    RunResult r = run_program(dir, answers("data.csv"));
    ::close(to_holder[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(from_holder[0]);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(records(dir.read("resultsX.txt")).size(), 30u);
}

TEST(Dialogue, AReadOnlyDataFileIsRead) {
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    ::chmod((dir / "data.csv").c_str(), 0444);
    // Root could open the file for writing despite mode 0444, so the read-only case would not be
    // exercised.
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(dir.exists("resultsX.txt"));
}

}  // namespace
}  // namespace veldrim::test
