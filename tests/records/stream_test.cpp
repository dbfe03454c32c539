/*
 * Exercises Stream against real files and compares the exact bytes on disk: record ends, the rules
 * for opening, what a failure leaves behind, and rewinding and identity. Tests generally write or
 * read through a stream, close it, then read the file back as a whole. A failing stream is
 * expected to end the run with exit code 2, so such calls go through end_as_a_run inside
 * EXPECT_EXIT, which runs them in a child process; the parent then inspects the files the child
 * left. Tests that depend on permission bits first ask Unprivileged whether the bits bind this
 * user, and skip if they do not.
 */
#include "records/stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "records/failure.hpp"
#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "tests/support/run_end.hpp"
#include "tests/support/scratch_dir.hpp"

namespace veldrim::records {
namespace {

using namespace std::string_literals;
using test_support::end_as_a_run;
using test_support::ScratchDir;

#ifdef _WIN32
// Windows keeps one permission, the read-only attribute, which binds every user; but Wine takes
// it from the Unix permission bits, which mean nothing to root.
constexpr int kBinary = O_BINARY;
// Finds out by trial: it makes a read-only file and tries to open it for writing. Only a refused
// open shows that the permission tests can mean anything here.
class Unprivileged {
  public:
    bool in_force() const {
        const char* probe = "read-only.probe";
        // The temporary stream is destroyed at the end of this statement, so the file exists and
        // is closed before its mode changes.
        std::ofstream(probe).put('x');
        ::chmod(probe, 0444);
        int fd = ::open(probe, O_WRONLY | O_BINARY);
        if (fd >= 0) ::close(fd);
        ::chmod(probe, 0666);
        // Write permission was given back just before this because Windows does not delete a file
        // that carries the read-only attribute.
        std::filesystem::remove(probe);
        return fd < 0;
    }
};
#else
// There is no text mode to switch off here, so zero leaves the flags of the console test's open
// call as they are.
constexpr int kBinary = 0;
using test_support::Unprivileged;
#endif

// The four fixtures add nothing to ScratchDir; they only sort the tests into named groups.
class RecordEnds : public ScratchDir {};
class OpeningRules : public ScratchDir {};
class FailureConvention : public ScratchDir {};
class StreamPosition : public ScratchDir {};

// Reads the next record, not necessarily the first, as exactly n characters. The '#' filling makes
// any character the read leaves unset show up in the comparison. End of file comes back as the
// text "EOF", so a record of three characters with that content could not be told from it.
std::string first_record(Stream& s, int n) {
    std::string buf(static_cast<std::size_t>(n), '#');
    if (!read_fixed_or_end(s, buf.data(), n)) return "EOF";
    return buf;
}

// --- record ends written -------------------------------------------------------------------

TEST_F(RecordEnds, EveryRecordWrittenEndsWithCrLfAndNothingElse) {
    Stream& s = open("out.txt");
    s.write_record("0123456789");
    s.close();
    EXPECT_EQ(read_file("out.txt"), "0123456789\r\n");

    Stream& t = open("more.txt");
    t.write_record("");
    t.write_record(Record().view());          // a free-format record without items
    // The s suffix keeps all seven bytes; as a plain C string the record would stop at the \0 and
    // lose the z.
    t.write_record("\xC1\xE2\n\r\t\0z"s);     // bytes pass unchanged, line ends among them too
    t.write_record(std::string(70000, 'w'));  // longer than any buffer
    t.close();
    EXPECT_EQ(read_file("more.txt"),
              "\r\n\r\n\xC1\xE2\n\r\t\0z\r\n"s + std::string(70000, 'w') + "\r\n");
}

TEST_F(RecordEnds, TheConsoleReceivesTheSameBytes) {
    // The program's console is in binary mode, as the program's own start sets it.
    int fd = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0666);
    ASSERT_GE(fd, 0);
    {
        Stream console;
        console.attach_console_output(fd);
        console.write_record("0123456789");
        // Eleven blanks of text are expected as twelve in the file: the free-format record adds
        // one blank of its own, while the record without items above stays empty.
        console.write_record(Record().free_text(std::string(11, ' ')).view());
        // The descriptor belongs to the test, which closes it itself, and only after the stream is
        // flushed and destroyed.
        console.flush();
    }
    ::close(fd);
    EXPECT_EQ(read_file("console.txt"), "0123456789\r\n" + std::string(12, ' ') + "\r\n");
}

TEST_F(RecordEnds, SingleCharacterFieldsStartANewRecordWhenTheLayoutEnds) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";  // 45
    // The edges are in the counts. 45 characters in runs of 20 give 20, 20 and 5; 21 leave the
    // single "u" for a second record; exactly 40 give two records and no empty third; 39 in runs
    // of 19 leave "M". No characters at all still give one empty record.
    const struct {
        std::size_t per_record;
        std::string chars;
        std::vector<std::string> records;
    } cases[] = {
        {20, alphabet, {alphabet.substr(0, 20), alphabet.substr(20, 20), alphabet.substr(40)}},
        {20, alphabet.substr(0, 7), {alphabet.substr(0, 7)}},
        {20, alphabet.substr(0, 21), {alphabet.substr(0, 20), "u"}},
        {20, alphabet.substr(0, 40), {alphabet.substr(0, 20), alphabet.substr(20, 20)}},
        {19, alphabet.substr(0, 39), {alphabet.substr(0, 19), alphabet.substr(19, 19), "M"}},
        {20, "", {""}},
    };
    int k = 0;
    for (const auto& c : cases) {
        // Each case gets a file of its own, so no result can depend on what an earlier case wrote.
        const std::string name = "chars" + std::to_string(k++) + ".txt";
        Stream& s = open(name);
        write_wrapped(s, c.per_record, c.chars);
        s.close();
        std::string expected;
        for (const std::string& r : c.records) expected += r + "\r\n";
        EXPECT_EQ(read_file(name), expected) << c.chars.size() << " in runs of " << c.per_record;
    }
}

// --- the opening rules -----------------------------------------------------------------------

TEST_F(OpeningRules, AMissingFileIsCreatedEmptyAndStays) {
    Stream& s = open("new.txt");
    EXPECT_TRUE(exists("new.txt"));
    // The new file has no records, so the very first read meets the end instead of failing.
    EXPECT_EQ(first_record(s, 4), "EOF");
    s.close();
    EXPECT_TRUE(exists("new.txt"));
    EXPECT_EQ(read_file("new.txt"), "");
}

TEST_F(OpeningRules, OpeningAndReadingLeaveTheContents) {
    write_file("keep.txt", "old 1\r\nold 2\r\n");
    {
        // Opened and closed without a read or a write: this alone must not shorten the file.
        Stream& s = open("keep.txt");
        s.close();
    }
    Stream& s = open("keep.txt");
    EXPECT_EQ(first_record(s, 5), "old 1");
    EXPECT_EQ(first_record(s, 5), "old 2");
    EXPECT_EQ(first_record(s, 5), "EOF");
    s.close();
    EXPECT_EQ(read_file("keep.txt"), "old 1\r\nold 2\r\n");
}

TEST_F(OpeningRules, TheFirstRecordWrittenReplacesTheOldContents) {
    write_file("old.txt", std::string(100, 'o') + "\r\n" + std::string(100, 'p') + "\r\n");
    Stream& s = open("old.txt");
    // Two records of 100 characters with two bytes of line end each make 204. The old contents go
    // with the first write, not with the open.
    EXPECT_EQ(read_file("old.txt").size(), 204u);  // opening alone empties nothing
    s.write_record("new 1");
    s.write_record("new 2");
    s.close();
    EXPECT_EQ(read_file("old.txt"), "new 1\r\nnew 2\r\n");
}

TEST_F(OpeningRules, RecordsWrittenAfterReadingStillReplaceTheOldContents) {
    write_file("old.txt", "old 1\r\nold 2\r\n");
    Stream& s = open("old.txt");
    // After this read the position is behind "old 1", yet the write must neither append there nor
    // keep that record.
    EXPECT_EQ(first_record(s, 5), "old 1");
    s.write_record("new");
    s.close();
    EXPECT_EQ(read_file("old.txt"), "new\r\n");
}

TEST_F(OpeningRules, AReadOnlyFileIsReadAndWritingToItFails) {
    write_file("ro.txt", "1.5 2\r\n");
    ASSERT_EQ(::chmod("ro.txt", 0444), 0);
    Unprivileged as_user;
    if (!as_user.in_force()) GTEST_SKIP() << "permission bits are not in force";
    Stream& s = open("ro.txt");
    float v[2];
    bool a[2] = {};
    read_free(s, 2, v, a);
    EXPECT_EQ(v[0], 1.5f);
    EXPECT_EQ(v[1], 2.0f);
    // Refused at once: a run must not end normally with the record lost.
    EXPECT_EXIT(end_as_a_run([&] { s.write_record("x"); }), ::testing::ExitedWithCode(2),
                "ro\\.txt");
    // The same write followed by a close. Each EXPECT_EXIT has its own child process, so this one
    // starts from the stream as it was after the read, not from the failure above.
    EXPECT_EXIT(end_as_a_run([&] {
                    s.write_record("x");
                    s.close();
                }),
                ::testing::ExitedWithCode(2), "ro\\.txt");
    EXPECT_EQ(read_file("ro.txt"), "1.5 2\r\n");
}

TEST_F(OpeningRules, AWriteOnlyFileIsWrittenAndReadingItFails) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits on Windows are only the read-only attribute: no file is "
                    "write-only";
#endif
    write_file("wo.txt", "old\r\n");
    ASSERT_EQ(::chmod("wo.txt", 0222), 0);
    {
        // The inner block ends the life of as_user before the file is read back below.
        Unprivileged as_user;
        if (!as_user.in_force()) GTEST_SKIP() << "permission bits are not in force";
        Stream& s = open("wo.txt");
        // The failed read happens in the child only; the parent's stream is still unused and can
        // go on to write.
        EXPECT_EXIT(end_as_a_run([&] { first_record(s, 3); }), ::testing::ExitedWithCode(2),
                    "wo\\.txt");
        s.write_record("new");
        s.close();
    }
    EXPECT_EQ(read_file("wo.txt"), "new\r\n");
}

TEST_F(OpeningRules, AFileThatCannotBeOpenedEndsTheRun) {
    write_file("none.txt", "x\r\n");
    ASSERT_EQ(::chmod("none.txt", 0000), 0);
    EXPECT_EXIT(end_as_a_run([] { Stream().open(""); }), ::testing::ExitedWithCode(2), "");
    // Only the file itself is created when missing, never the directory it would lie in.
    EXPECT_EXIT(end_as_a_run([] { Stream().open("no-such-dir/f.txt"); }),
                ::testing::ExitedWithCode(2), "no-such-dir/f\\.txt");
#ifdef _WIN32
    // The skip stands after the two checks above so that they still run on Windows.
    GTEST_SKIP() << "permission bits on Windows are only the read-only attribute: a file "
                    "without them is still read";
#else
    Unprivileged as_user;
    if (!as_user.in_force()) GTEST_SKIP() << "permission bits are not in force";
    EXPECT_EXIT(end_as_a_run([] { Stream().open("none.txt"); }), ::testing::ExitedWithCode(2),
                "none\\.txt");
#endif
}

TEST_F(OpeningRules, OnlyARegularFileIsTaken) {
    // Each would hang the run or lose its records: a FIFO without a writer never ends, nor does
    // a device that always has bytes.
#ifdef _WIN32
    const std::vector<std::string> names = {"NUL"};
#else
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    ASSERT_EQ(::mkdir("folder", 0777), 0);
    const std::vector<std::string> names = {"fifo", "/dev/zero", "/dev/null", "folder"};
#endif
    for (const std::string& name : names) {
        // The pattern begins with the name and its closing quote, so the message must name the
        // file as well as give the reason.
        EXPECT_EXIT(end_as_a_run([&name] { Stream().open(name); }), ::testing::ExitedWithCode(2),
                    name + "\": is not a regular file\n")
            << name;
    }
}

// --- failures and what they leave ----------------------------------------------------------

TEST_F(FailureConvention, AFailureKeepsTheRecordsCompletedBeforeIt) {
    write_file("in.txt", "");
    EXPECT_EXIT(end_as_a_run([] {
                    Stream out;
                    out.open("out.txt");
                    out.write_record("first");
                    // The stream is never closed: both records must reach the file although the
                    // run ends in the failed read of another stream.
                    out.write_record("second");
                    Stream in;
                    in.open("in.txt");
                    float v;
                    bool a = false;
                    // The input file is empty, so the one value asked for cannot be found and the
                    // run ends here.
                    read_free(in, 1, &v, &a);
                }),
                ::testing::ExitedWithCode(2), "in\\.txt");
    EXPECT_EQ(read_file("out.txt"), "first\r\nsecond\r\n");
}

TEST_F(FailureConvention, AStreamThatGoesAwayOpenKeepsItsRecords) {
    write_file("in.txt", "");
    EXPECT_EXIT(end_as_a_run([&] {
                    {
                        // The stream is destroyed without a close before the failure happens, so
                        // its records must already be safe by then; nothing can save them at the
                        // end of the run.
                        auto gone = std::make_unique<Stream>();
                        gone->open("gone.txt");
                        gone->write_record("kept");
                    }
                    Stream& in = open("in.txt");
                    char buf[4];
                    // Unlike read_fixed_or_end, which reports the end to its caller, this read
                    // treats the end of the file as a failure.
                    read_fixed(in, buf, 4);
                }),
                ::testing::ExitedWithCode(2), "in\\.txt");
    EXPECT_EQ(read_file("gone.txt"), "kept\r\n");
}

TEST_F(FailureConvention, ARefusedWriteEndsTheRun) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit on a file's size that refuses a write";
#else
    EXPECT_EXIT(end_as_a_run([] {
                    // No file of this process may grow beyond 4 KiB (the message fits): a longer
                    // record is refused as a full disk would refuse it.
                    std::signal(SIGXFSZ, SIG_IGN);
                    // The signal is ignored first because its default action would kill the
                    // process before the write could return an error. The limit is set in the
                    // child, so the other tests keep theirs.
                    rlimit small{};
                    small.rlim_cur = small.rlim_max = 4096;
                    // Code 9 keeps a failed setup apart from the expected 2.
                    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(9);
                    Stream s;
                    s.open("full.txt");
                    s.write_record(std::string(10000, 'x'));
                    s.close();
                }),
                ::testing::ExitedWithCode(2), "full\\.txt.*cannot be written");
#endif
}

// --- position and identity -----------------------------------------------------------------

TEST_F(StreamPosition, RewindReadsTheFileAgainFromItsStart) {
    // The last record has no line end, yet it must be read as a whole record, with the end of the
    // file reported only by the read after it.
    Stream& s = stream_on("data.txt", "first\r\nsecond");
    EXPECT_EQ(first_record(s, 5), "first");
    s.rewind();
    EXPECT_EQ(first_record(s, 5), "first");
    EXPECT_EQ(first_record(s, 6), "second");
    EXPECT_EQ(first_record(s, 6), "EOF");
    s.rewind();
    // The number is that of the record to be read next: 1 after a rewind, even one from the end of
    // the file, and 2 once a record has been read.
    EXPECT_EQ(s.record_number(), 1);
    EXPECT_EQ(first_record(s, 5), "first");
    EXPECT_EQ(s.record_number(), 2);
}

TEST_F(StreamPosition, IdentityTellsWhetherTwoNamesAreOneFile) {
    write_file("a.txt", "");
    write_file("b.txt", "");
    // A hard link is a second name for the same file, with no path leading from one to the other,
    // so comparing resolved names would not find it.
    std::filesystem::create_hard_link("a.txt", "hard.txt");
#ifdef _WIN32
    const char* other_name = "A.TXT";  // the file system ignores letter case
#else
    ASSERT_EQ(::symlink("a.txt", "link.txt"), 0);
    // Combines a different spelling of the path with a symbolic link, which must be followed to
    // a.txt.
    const char* other_name = "./link.txt";
#endif
    Stream& a = open("a.txt");
    EXPECT_EQ(identity_of_path("a.txt"), a.identity());
    EXPECT_EQ(identity_of_path(other_name), a.identity());
    EXPECT_EQ(identity_of_path("hard.txt"), a.identity());
    // Both files are empty, so equal contents do not make two files one.
    EXPECT_NE(identity_of_path("b.txt"), a.identity());
    EXPECT_FALSE(identity_of_path("missing.txt").has_value());
    EXPECT_FALSE(exists("missing.txt"));  // asking creates nothing
    EXPECT_FALSE(identity_of_path("").has_value());
}

}  // namespace
}  // namespace veldrim::records
