// Bad input end to end: every case with its whole outcome (exit status, console, standard error
// and the folder afterwards). The folder always holds files of an earlier run; whatever the run
// does not reach must keep its bytes, and so must the data file.

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/console_text.hpp"
#include "tests/e2e/example_data.hpp"
#include "tests/e2e/program_run.hpp"
#include "tests/e2e/report_text.hpp"

namespace veldrim::test {
namespace {

// Set when the programs run as Windows programs; file names that Linux takes (a TAB) fail there.
bool windows() {
    // Only the presence of the variable counts: an empty value selects the Windows expectations
    // too.
    return std::getenv("VELDRIM_RUNNER") != nullptr;
}

// A literal's bytes, NUL bytes included.
template <std::size_t n>
std::string bytes(const char (&text)[n]) {
    // The array length n counts the terminator, hence n - 1. For "Cu,P\0b,Site," n is 13 and the
    // string gets 12 bytes, whereas construction from a plain pointer would stop after "Cu,P".
    return std::string(text, n - 1);
}
const std::string kData = "data.csv";

// Name -> bytes; std::nullopt after a run: rewritten by it, checked apart.
using Folder = std::map<std::string, std::optional<std::string>>;

// FILETP.CTL lists OldX.TXT and OldP.DAT, the files of a variable that the new data does not have.
// A new run may replace the list but must leave those two files alone.
const Folder kEarlier = {
    {"FILETP.CTL", "OldX.TXT\r\nOldP.DAT\r\n"}, {"ANOV.TXT", "earlier ANOV.TXT\r\n"},
    {"ANOVLN.TXT", "earlier ANOVLN.TXT\r\n"},   {"resultsX.txt", "earlier resultsX.txt\r\n"},
    {"OldX.TXT", "earlier OldX.TXT\r\n"},       {"OldP.DAT", "earlier OldP.DAT\r\n"},
};

// The earlier run's files and a data file.
Folder earlier_and(const std::string& name, const std::string& bytes) {
    Folder f = kEarlier;
    // Assignment, not insertion: when the data file bears the name of an earlier file, such as
    // ANOV.TXT, its bytes take that entry's place and the folder has one file fewer.
    f[name] = bytes;
    return f;
}

// Adds or replaces entries in a copy, so the shared constants stay as they are. A std::nullopt
// value does not remove a file: it stays expected, with contents that are not compared byte for
// byte. Removal is the work of without().
Folder with(Folder f, const std::map<std::string, std::optional<std::string>>& changes) {
    for (const auto& [name, bytes] : changes) f[name] = bytes;
    return f;
}

Folder without(Folder f, const std::vector<std::string>& names) {
    for (const auto& n : names) f.erase(n);
    return f;
}

const std::vector<std::string> kWorkFiles = {"FILETP.CTL", "ANOV.TXT", "ANOVLN.TXT"};

// --- Data files -------------------------------------------------------------------------------

std::string sites_of_one_variable(int sites) {
    std::string text = "Cu,Site,\n";
    for (int i = 0; i < sites; ++i)
        for (int k = 0; k < 4; ++k)
            text += std::to_string(10 + k) + "," + std::to_string(i + 1) + "\n";
    return text;
}

// A header and eight rows of blank-separated values: enough for two sites.
std::string eight_rows(const std::string& header, const std::string& values) {
    // The site code is added here, so values holds only the variables' values. Rows 0 to 3 get
    // code 1 and rows 4 to 7 code 2.
    std::string text = header + "\n";
    for (int n = 0; n < 8; ++n) text += values + " " + std::to_string(n / 4 + 1) + "\n";
    return text;
}

// --- Console ----------------------------------------------------------------------------------

std::string asked(int questions) {
    // What the console shows when the run ends at question number `questions`, from 1 to 3: resize
    // cuts off the questions not reached. A larger number would append empty ones.
    std::vector<std::string> q = {console::kAskFile, console::kAskCf, console::kAskCl};
    q.resize(static_cast<std::size_t>(questions));
    return console::lines(q);
}

// The console of a run that got all its answers but failed before the counts of sites and
// variables were shown.
std::string before_intake() {
    return console::questions() + console::banner();
}

using console::guard_stop;
using console::record_count_stop;
using console::site_line;

// Commas are counted, not variables: the site column and the closing comma take part. "Cu,Site,"
// has 2 commas for one variable, so 500 commas are 499 variables, the largest number accepted.
const std::string kCommas = "Η ΠΡΩΤΗ ΓΡΑΜΜΗ ΠΡΕΠΕΙ ΝΑ ΕΧΕΙ ΑΠΟ 2 ΕΩΣ 500 ΚΟΜΜΑΤΑ";
const std::string kSites = "ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΘΕΣΕΩΝ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΑΠΟ 2 ΕΩΣ 2000";

// The number is passed as the console shows it, right-aligned in four characters: variable 2 is "
// 2". site_line() takes its site number in the same form.
std::string unusable_name(const std::string& variable4) {
    return "Η ΜΕΤΑΒΛΗΤΗ" + variable4 + "   ΔΙΝΕΙ ΟΝΟΜΑ ΑΡΧΕΙΟΥ ΠΟΥ ΔΕΝ ΕΠΙΤΡΕΠΕΤΑΙ";
}

// The message for a site whose four rows do not carry the same code; the bad rows in the data
// below are all in site 2.
const std::string kSite2Differs = guard_stop(site_line("ΥΠΑΡΧΕΙ ΛΑΘΟΣ ΣΤΟ ΔΕΙΓΜΑ:  ", "   2"));

using console::clash_stop;

// --- Report records ---------------------------------------------------------------------------

std::string label_of(int record) {
    const std::string level = "95.00" + w("% του επιπέδου εμπιστοσύνης");
    switch (record) {
        case 7:
            return w("Άθροισμα τετραγώνων");
        case 8:
        case 18:
            return w("Τυπική απόκλιση (+/-)");
        case 9:
        case 19:
            return w("Διασπορά");
        case 10:
        case 20:
            return w("% της ολικής διασποράς");
        case 11:
        case 21:
            // This label and the next end in a quote of their own. values() puts another before
            // the first field, so two quotes meet there in the expected record.
            return w("Διευρυμένη σχετική αβεβαιότητα στο ") + level + Q;
        case 12:
            return w("Διευρυμένος παράγοντας αβεβαιότητας στο ") + level + Q;
        case 13:
        case 22:
            return w("Μέση τιμή");
        case 14:
        case 23:
            return w("Ολική τυπική απόκλιση (+/-)");
        case 24:
            return w("Αβεβαιότητα, u, για ένα δείγμα");
        case 25:
            return w("Διευρυμένη αβεβαιότητα, eu, για ένα δείγμα στο ") + level;
        case 26:
            return w("Διευρυμένη σχετική αβεβαιότητα, eu%, για ένα δείγμα στο ") + level;
        case 27:
            return w(
                "Αβεβαιότητα, U, για τέσσερις μετρήσεις σε κάθε θέση επαναληπτικής δειγματοληψίας");
        case 28:
            return w("Συνολική διευρυμένη σχετική αβεβαιότητα, eU%, στο ") + level;
    }
    return {};
}

using Records = std::vector<std::pair<int, std::string>>;  // record number -> bytes

// Records given by their value fields, each after a quote, right-aligned in 15 characters.
Records values(const std::vector<std::pair<int, std::vector<std::string>>>& cells) {
    Records out;
    for (const auto& [record, fields] : cells) {
        std::string text = label_of(record);
        for (const auto& f : fields) text += Q + field(f, 15);
        out.emplace_back(record, text);
    }
    return out;
}

const std::string N = "NaN";

// The classical figures of the three-site example (coverage factor 2, level 95): records 7 to 14.
Records three_site_classical() {
    const std::vector<std::string> all = test::three_site_classical(std::string(18, ' '));
    Records out;
    for (int record = 7; record <= 14; ++record)
        out.emplace_back(record, all[static_cast<std::size_t>(record - 1)]);
    return out;
}

// One value of site 1 not finite: every sum of squares is NaN, so the clamped components are 0
// and the others NaN; the mean is what the first site makes of it.
Records classical_with_one_special(const std::string& mean, const std::string& sampling_rel) {
    // The fourth field of records 8 and 9 adds sampling and analysis, so 0 + NaN is NaN. Every
    // share in record 10 is divided by a NaN total. A sampling component of 0 gives the factor
    // 1.000000 in record 12. Only the mean and the sampling field of record 11 depend on which
    // special value was put in.
    return values({{7, {N, N, N}},
                   {8, {"0.000000", "0.000000", N, N}},
                   {9, {"0.0000000", "0.0000000", N, N}},
                   {10, {N, N, N, N}},
                   {11, {sampling_rel, N, N}},
                   {12, {"1.000000", N, N}},
                   {13, {mean}},
                   {14, {N}}});
}

// The robust scales become NaN in the first pass; the location of site 1 with them.
Records robust_of_one_special() {
    // Unlike in the classical section, the location in record 22 is NaN whichever special value
    // was read, so one list serves NaN and both infinities, and the sampling field of record 21 is
    // NaN as well.
    return values({{18, {"0.000000", "0.000000", N, N}},
                   {19, {"0.0000000", "0.0000000", N, N}},
                   {20, {N, N, N, N}},
                   {21, {N, N, N}},
                   {22, {N}},
                   {23, {N}},
                   {24, {N}},
                   {25, {N}},
                   {26, {N}},
                   {27, {N}},
                   {28, {N}}});
}

std::string percentage_table(const std::string& name, const std::string& share) {
    return Q + name + "_RANOVA%\",\"Variance\"\r\n" + field(share, 9) + w(",\"Γεωχημική\"") +
           "\r\n" + field(share, 9) + w(",\"Δειγματοληπτική\"") + "\r\n" + field(share, 9) +
           w(",\"Αναλυτική\"") + "\r\n";
}

// A variable's block in resultsX.txt and its own two files.
struct Block {
    std::string name18;  // record 1 after its label
    std::string x_file;
    std::string p_file;
    // Only the records listed are compared; the three-site example, for instance, leaves the
    // robust records 18 to 28 open.
    Records records;      // records known to the byte
    std::string table;    // the percentage table's bytes; empty: only its heading is checked
    std::string heading;  // record 1 of the percentage table
};

// The general form, for names where the label, the two file names and the table heading are not
// simply derived from one another, as with a long name or the stem Au.
Block block(const std::string& name18, const std::string& x_file, const std::string& p_file,
            const std::string& heading_name, Records records, std::string table = {}) {
    return {name18,           x_file,
            p_file,           std::move(records),
            std::move(table), Q + heading_name + "_RANOVA%\",\"Variance\""};
}

std::string name18(const std::string& name) {
    // The name may have at most 18 bytes: a longer one would make the unsigned difference wrap
    // round.
    return name + std::string(18 - name.size(), ' ');
}

// A short name that is its own stem.
Block block(const std::string& name, Records records, std::string table = {}) {
    return block(name18(name), name + "X.TXT", name + "P.DAT", name, std::move(records),
                 std::move(table));
}

// Expects the names in the order in which the run lists them: for each variable its X file, then
// its P file.
std::string filetp(const std::vector<std::string>& x_and_p) {
    std::string text;
    for (const auto& n : x_and_p) text += n + "\r\n";
    return text;
}

// --- The table --------------------------------------------------------------------------------

enum class Lock { none, data_file, folder };
// note: the one line of a data-error stop that names the floating-point conditions raised;
// may_note: a stop that may or may not have raised one.
enum class Err { none, note, may_note, names };

struct Row {
    const char* title;
    Folder before;
    std::string input;
    int status;
    std::string out;
    Err err;
    std::string err_names;  // part of the one-line message
    Folder after;           // every file afterwards
    std::vector<Block> blocks = {};
    Lock lock = Lock::none;
    std::function<void(const ProgramFolder&)> more = nullptr;
    // Makes what the table's bytes cannot: FIFOs, folders.
    std::function<void(const ProgramFolder&)> prepare = nullptr;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.title; }
};

// Sets and clears the immutable attribute, which binds root too.
class Immutable {
  public:
    // Construction only remembers the path; nothing is locked until set() succeeds. This lets the
    // test create the object for every row and lock just the ones that ask for it.
    explicit Immutable(std::filesystem::path p) : path_(std::move(p)) {}
    ~Immutable() { clear(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() {
        set_ = chattr("+i");
        return set_;
    }
    void clear() {
        // The flag makes a second call harmless: the test clears the attribute itself, and the
        // destructor then has nothing left to do.
        if (set_) chattr("-i");
        set_ = false;
    }

  private:
    bool chattr(const char* flag) const {
        // The path stands in single quotes for the shell, so it may not contain one. Messages from
        // chattr are dropped because a refusal is an expected outcome that the caller turns into a
        // skipped test.
        std::string cmd = std::string("chattr ") + flag + " '" + path_.string() + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }
    std::filesystem::path path_;
    bool set_ = false;
};

class BadInput : public ::testing::TestWithParam<Row> {};

TEST_P(BadInput, EndsAsExpectedAndLosesNothing) {
    const Row& c = GetParam();
    ProgramFolder dir;
    for (const auto& [name, bytes] : c.before) dir.write(name, bytes.value_or(""));
    if (c.prepare) c.prepare(dir);
    Immutable lock(c.lock == Lock::folder ? dir.path() : dir / kData);
    if (c.lock != Lock::none) {
        dir.write(".stdin", "");  // the run's input cannot be created in a locked folder
        if (!lock.set()) GTEST_SKIP() << "chattr +i is not available here";
    }
    RunResult r = run_program(dir, c.input);
    lock.clear();
    std::filesystem::remove(dir / ".stdin");

    EXPECT_EQ(r.exit_status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    const auto lines = std::count(r.err.begin(), r.err.end(), '\n');
    switch (c.err) {
        case Err::none:
            EXPECT_EQ(r.err, "");
            break;
        case Err::note:
            EXPECT_EQ(lines, 1) << r.err;
            break;
        case Err::may_note:
            EXPECT_LE(lines, 1) << r.err;
            break;
        case Err::names:
            EXPECT_TRUE(contains(r.err, c.err_names));
            EXPECT_EQ(lines, 1) << r.err;
            EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n') << r.err;
            break;
    }

    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.after) names.push_back(name);
    EXPECT_EQ(dir.files(), names);
    for (const auto& [name, bytes] : c.after) {
        if (!dir.exists(name)) continue;
        if (bytes) {
            EXPECT_EQ(dir.read(name), *bytes) << name;
        } else if (auto old = c.before.find(name); old != c.before.end()) {
            EXPECT_NE(dir.read(name), old->second.value_or("")) << name << " was not rewritten";
        }
    }

    if (!c.blocks.empty()) {
        std::vector<std::string> results = records(dir.read("resultsX.txt"));
        ASSERT_EQ(results.size(), 30 * c.blocks.size());
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            const Block& e = c.blocks[b];
            std::vector<std::string> got(results.begin() + 30 * b, results.begin() + 30 * b + 30);
            EXPECT_EQ(got[0], w("Στοιχείο") + e.name18);
            for (const auto& [record, bytes] : e.records)
                EXPECT_EQ(got[record - 1], bytes) << e.x_file << " record " << record;
            EXPECT_EQ(got[28], "");
            EXPECT_EQ(got[29], std::string(81, '*'));
            EXPECT_EQ(records(dir.read(e.x_file)),
                      std::vector<std::string>(got.begin(), got.begin() + 28))
                << e.x_file;
            std::string table = dir.read(e.p_file);
            if (!e.table.empty()) {
                EXPECT_EQ(table, e.table) << e.p_file;
            }
            std::vector<std::string> t = records(table);
            ASSERT_EQ(t.size(), 4u) << e.p_file;
            EXPECT_EQ(t[0], e.heading) << e.p_file;
        }
    }
    if (c.more) c.more(dir);
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
// must be unique within a suite. Two titles that differ only in blanks or punctuation would become
// the same name: "CR only lines" is turned into CR_only_lines.
std::string title_of(const ::testing::TestParamInfo<Row>& p) {
    std::string name;
    // isalnum is undefined for negative values, which a plain char above 0x7F can have; the cast
    // prevents that.
    for (char ch : std::string(p.param.title))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// A whole run: the work files and each variable's two files are written; the earlier run's
// other files stay.
Folder after_run(const std::string& data_name, const std::string& data,
                 const std::string& filetp_bytes, const std::vector<std::string>& own_files) {
    // FILETP.CTL can be given byte for byte because it holds nothing but names. The other work
    // files and the variables' own files are marked as rewritten. OldX.TXT and OldP.DAT keep their
    // earlier bytes from earlier_and().
    Folder f = with(earlier_and(data_name, data), {{"FILETP.CTL", filetp_bytes},
                                                   {"ANOV.TXT", std::nullopt},
                                                   {"ANOVLN.TXT", std::nullopt},
                                                   {"resultsX.txt", std::nullopt}});
    for (const auto& n : own_files) f[n] = std::nullopt;
    return f;
}

// --- The dialogue: nothing of the folder is touched -------------------------------------------

const std::string kCu = three_site_file();
const Folder kUntouched = earlier_and(kData, kCu);

INSTANTIATE_TEST_SUITE_P(
    Dialogue, BadInput,
    ::testing::Values(Row{"input ends at the data file question", kUntouched, "", 2, asked(1),
                          Err::names, "standard input: ends", kUntouched},
                      Row{"input ends at the coverage factor question", kUntouched, "data.csv\n", 2,
                          asked(2), Err::names, "standard input", kUntouched},
                      Row{"input ends at the confidence level question", kUntouched,
                          "data.csv\n2\n", 2, asked(3), Err::names,
                          "standard input: ends where a value is still needed", kUntouched},
                      Row{"coverage factor with a decimal comma", kUntouched,
                          "data.csv\n1,96\n95\n\n", 2, asked(2), Err::names,
                          "standard input: one number written with a decimal point is expected "
                          "for the coverage factor",
                          kUntouched},
                      // No file name holds a NUL byte; cut there, the name would open another file.
                      Row{"NUL byte in the typed name", kUntouched, bytes("data.csv\0x\n2\n95\n\n"),
                          2, before_intake(), Err::names, "data.csv", kUntouched}),
    title_of);

// --- The pauses -------------------------------------------------------------------------------

// The last row of site 2 carries another code.
std::string with_code_9_in_site_2() {
    // "2.00" occurs once among the twelve values, in the last row of site 2. The text put in has
    // the same seven bytes, so the number of rows and everything else stay unchanged. The search
    // has to succeed: replace would throw for a position that was not found.
    std::string text = kCu;
    return text.replace(text.find("2.00,2\n"), 7, "2.00,9\n");
}
const std::string kMismatch = with_code_9_in_site_2();
// Nothing here raises a floating-point condition (the logarithm of 1 is exactly 0), so the stop
// has no note to add.
const std::string kOnesMismatch = "Cu,Site,\n1,1\n1,1\n1,1\n1,1\n2,2\n2,2\n2,2\n2,9\n";

// Where the input lacks its last line, the run ends with 2 instead of the 1 of an acknowledged
// stop, but the console text is the same. The extra "\n" behind kCu adds an empty line, which
// counts as a thirteenth row, and 13 is not a multiple of 4. No file may change in any of these
// rows, for the work files are written only after the pause.
INSTANTIATE_TEST_SUITE_P(
    Pauses, BadInput,
    ::testing::Values(
        // The work files are open but still unwritten.
        Row{"input ends at the count pause", kUntouched, "data.csv\n2\n95\n", 2,
            console::through_counts("   3", "   1"), Err::names, "standard input", kUntouched},
        Row{"ENTER at the pause of a site code stop", earlier_and(kData, kOnesMismatch),
            answers(kData), 1, kSite2Differs, Err::none, "", earlier_and(kData, kOnesMismatch)},
        Row{"input ends at the pause of a site code stop", earlier_and(kData, kMismatch),
            "data.csv\n2\n95\n", 2, kSite2Differs, Err::names, "standard input",
            earlier_and(kData, kMismatch)},
        Row{"input ends at the pause of a record count stop", earlier_and(kData, kCu + "\n"),
            "data.csv\n2\n95\n", 2, record_count_stop(), Err::names, "standard input",
            earlier_and(kData, kCu + "\n")}),
    title_of);

// --- Data rows --------------------------------------------------------------------------------

const std::string kTextInCell =
    "Cu,Pb,Site,\n1,2,1\n1,2,1\n1,abc,1\n1,2,1\n3,4,2\n3,4,2\n3,4,2\n3,4,2\n";
const std::string kCodeInLetters = "Cu,Site,\n1,S1\n1,S1\n1,S1\n1,S1\n3,S2\n3,S2\n3,S2\n3,S2\n";
const std::string kCutShort = "Cu,Pb,Site,\n1,2,1\n1,2,1\n1,2,1\n1,2,1\n3,4,2\n3,4,2\n3,4,2\n3,4\n";
// Site 3's codes differ too: the missing value is told, before a later site's codes are compared.
const std::string kEmptyCell =
    "Cu,Pb,Site,\n1,2,1\n1,2,1\n1,2,1\n1,2,1\n3,4,2\n3,,2\n3,4,2\n3,4,2\n5,6,3\n5,6,3\n5,6,3\n5,6,"
    "9\n";
// A slash ends the read of a row, so the 4 and the code 2 behind it are never taken. The expected
// message still says site 2, in which the sixth row lies.
const std::string kSlashInRow =
    "Cu,Pb,Site,\n1,2,1\n1,2,1\n1,2,1\n1,2,1\n3,4,2\n3/ 4,2\n3,4,2\n3,4,2\n";
// The header holds no comma at all, so the run stops there; the decimal commas in the rows play no
// part.
const std::string kSemicolons =
    "Cu;Pb;Site;\n1,2;3,4;1\n1,2;3,4;1\n1,2;3,4;1\n1,2;3,4;1\n2,2;3,4;2\n2,2;3,4;2\n2,2;3,4;2\n2,2;"
    "3,4;2\n";

std::string slash_behind_each_row() {
    std::string text = "Cu,Site,\n";
    for (int n = 0; n < 12; ++n)
        text += std::string(kThreeSiteValues[n]) + "," + std::to_string(n / 4 + 1) + "/ 9,9\n";
    return text;
}

// The expected text for a value left unset in site 2, shared by the empty cell and the early
// slash.
const std::string kMissing2 = site_line("ΛΕΙΠΕΙ ΤΙΜΗ ΣΤΟ ΔΕΙΓΜΑ:  ", "   2");

// A cell that cannot be converted fails inside the read: status 2, one line naming the data file,
// and a console that ends at the banner. A missing value passes the read and is found by a later
// check, so that run stops with 1 and a message on the console.
INSTANTIATE_TEST_SUITE_P(
    DataRows, BadInput,
    ::testing::Values(
        // A failed read of a row: the work files were opened, not written.
        Row{"text in a value cell", earlier_and(kData, kTextInCell), answers(kData), 2,
            before_intake(), Err::names, kData, earlier_and(kData, kTextInCell)},
        Row{"site code in letters", earlier_and(kData, kCodeInLetters), answers(kData), 2,
            before_intake(), Err::names, kData, earlier_and(kData, kCodeInLetters)},
        Row{"row cut short at the end of the file", earlier_and(kData, kCutShort), answers(kData),
            2, before_intake(), Err::names, kData, earlier_and(kData, kCutShort)},
        Row{"empty cell", earlier_and(kData, kEmptyCell), answers(kData), 1, guard_stop(kMissing2),
            Err::may_note, "", earlier_and(kData, kEmptyCell)},
        Row{"slash before the last value", earlier_and(kData, kSlashInRow), answers(kData), 1,
            guard_stop(kMissing2), Err::may_note, "", earlier_and(kData, kSlashInRow)},
        // A slash once the row is complete only ends it.
        Row{"slash behind the last value",
            earlier_and(kData, slash_behind_each_row()),
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, slash_behind_each_row(), filetp({"CuX.TXT", "CuP.DAT"}),
                      {"CuX.TXT", "CuP.DAT"}),
            {block("Cu", three_site_classical())}},
        Row{"semicolon separated file", earlier_and(kData, kSemicolons), answers(kData), 1,
            guard_stop(kCommas), Err::none, "", earlier_and(kData, kSemicolons)}),
    title_of);

// --- Values that are not ordinary numbers -----------------------------------------------------

const std::string kSpecial =
    three_site_rows("Nan,Inf,Minf,Site,", 3, [](int v, int n) -> std::string {
        if (n > 0) return kThreeSiteValues[n];
        return v == 0 ? "NaN" : v == 1 ? "Infinity" : "-Infinity";
    });

// Zero: every value 0. Neg: the three-site example negated, which only turns the signs of what
// divides by the mean; the logarithms are all NaN.
const std::string kZeroNeg = three_site_rows("Zero,Neg,Site,", 2, [](int v, int n) -> std::string {
    std::string value = v == 0 ? "0" : "-";
    if (v != 0) value += kThreeSiteValues[n];
    return value;
});

Records all_zero_block() {
    // Anything divided by the mean or by the total is 0 / 0 and thus NaN: the shares in records 10
    // and 20, the relative values in 11, 21, 26 and 28. Quantities in the unit of the data stay 0.
    // In record 12 only the sampling factor is finite, at 1.000000.
    return values({{7, {"0.000000", "0.000000", "0.000000"}},
                   {8, {"0.000000", "0.000000", "0.000000", "0.000000"}},
                   {9, {"0.0000000", "0.0000000", "0.0000000", "0.0000000"}},
                   {10, {N, N, N, N}},
                   {11, {N, N, N}},
                   {12, {"1.000000", N, N}},
                   {13, {"0.000000"}},
                   {14, {"0.000000"}},
                   {18, {"0.000000", "0.000000", "0.000000", "0.000000"}},
                   {19, {"0.0000000", "0.0000000", "0.0000000", "0.0000000"}},
                   {20, {N, N, N, N}},
                   {21, {N, N, N}},
                   {22, {"0.000000"}},
                   {23, {"0.000000"}},
                   {24, {"0.000000"}},
                   {25, {"0.000000"}},
                   {26, {N}},
                   {27, {"0.000000"}},
                   {28, {N}}});
}

Records negated_classical() {
    // Sums of squares, components and shares equal those of three_site_classical() because
    // squaring removes the sign. The mean and the three values divided by it change theirs. Record
    // 12 rests on the logarithms and keeps only the 1.000000 of a component held at 0.
    return values({{7, {"2.198466", "0.021700", "0.009200"}},
                   {8, {"0.522494", "0.053385", "0.039158", "0.066207"}},
                   {9, {"0.2729999", "0.0028500", "0.0015333", "0.0043833"}},
                   {10, {"98.419754", "1.027457", "0.552784", "1.580241"}},
                   {11, {"-7.457788", "-5.470236", "-9.248896"}},
                   {12, {"1.000000", N, N}},
                   {13, {"-1.431667"}},
                   {14, {"0.526672"}}});
}

// A site code stop after the logarithms were taken: of zero (division by zero) and of a negative
// value (invalid operation).
const std::string kZeroMismatch = "Cu,Site,\n0,1\n3,1\n3,1\n3,1\n2,2\n2,2\n2,2\n2,9\n";
// The last code, 9, is what stops the run; the -3 in the first row only makes the logarithm
// invalid beforehand, and that is what the note reports.
const std::string kNegativeMismatch = "Cu,Site,\n-3,1\n3,1\n3,1\n3,1\n2,2\n2,2\n2,2\n2,9\n";

// The order of the parts does not matter to the comparison, since each record carries its own
// number.
Records concat(Records a, const Records& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Completed runs must stay silent on standard error even when their reports are full of NaN. The
// two rows that stop over a site code raise their condition on the way and must add exactly one
// line. Nan, Inf and Minf share the robust expectations and differ only in the classical mean and
// the sampling field of record 11.
INSTANTIATE_TEST_SUITE_P(
    Values, BadInput,
    ::testing::Values(
        Row{"NaN and infinities",
            earlier_and(kData, kSpecial),
            answers(kData),
            0,
            console::through_counts("   3", "   3"),
            Err::none,
            "",
            after_run(kData, kSpecial,
                      filetp({"NanX.TXT", "NanP.DAT", "InfX.TXT", "InfP.DAT", "MinfX.TXT",
                              "MinfP.DAT"}),
                      {"NanX.TXT", "NanP.DAT", "InfX.TXT", "InfP.DAT", "MinfX.TXT", "MinfP.DAT"}),
            {block("Nan", concat(classical_with_one_special(N, N), robust_of_one_special()),
                   percentage_table("Nan", N)),
             block("Inf",
                   concat(classical_with_one_special("Infinity", "0.000000"),
                          robust_of_one_special()),
                   percentage_table("Inf", N)),
             // +0 divided by minus infinity keeps its sign.
             block("Minf",
                   concat(classical_with_one_special("-Infinity", "-0.000000"),
                          robust_of_one_special()),
                   percentage_table("Minf", N))}},
        Row{"zeros and negative values",
            earlier_and(kData, kZeroNeg),
            answers(kData),
            0,
            console::through_counts("   3", "   2"),
            Err::none,
            "",
            after_run(kData, kZeroNeg, filetp({"ZeroX.TXT", "ZeroP.DAT", "NegX.TXT", "NegP.DAT"}),
                      {"ZeroX.TXT", "ZeroP.DAT", "NegX.TXT", "NegP.DAT"}),
            {block("Zero", all_zero_block(), percentage_table("Zero", N)),
             block("Neg", negated_classical())}},
        Row{"zero value at a site code stop", earlier_and(kData, kZeroMismatch), answers(kData), 1,
            kSite2Differs, Err::note, "", earlier_and(kData, kZeroMismatch)},
        Row{"negative value at a site code stop", earlier_and(kData, kNegativeMismatch),
            answers(kData), 1, kSite2Differs, Err::note, "",
            earlier_and(kData, kNegativeMismatch)}),
    title_of);

// --- Limits of the header and of the sites ----------------------------------------------------

const std::string kManySites = sites_of_one_variable(2001);
// Four rows are a valid number of rows, so it is the lower limit of two sites that is tested here.
const std::string kOneSite = sites_of_one_variable(1);
// 501 commas are one more than allowed. The rows hold a single value and a code, far too few for
// that header, but the run has to stop at the header with status 1 before that matters.
const std::string kManyVariables = eight_rows(header_with_commas(501), "1");
// Zero commas, below the minimum of 2, although the rows themselves are well formed.
const std::string kNoComma = eight_rows("Cu Site", "1");
// A CR alone does not end a line, so header and rows run together. The stop expected is the one
// for the number of rows, not the one for the commas.
const std::string kCrOnly = "Cu,Site,\r1,1\r1,1\r1,1\r1,1\r2,2\r2,2\r2,2\r2,2\r";

INSTANTIATE_TEST_SUITE_P(
    Limits, BadInput,
    ::testing::Values(
        Row{"more than 2000 sites", earlier_and(kData, kManySites), answers(kData), 1,
            guard_stop(kSites), Err::none, "", earlier_and(kData, kManySites)},
        // The guard stops before any work file is made.
        Row{"one site", without(earlier_and(kData, kOneSite), kWorkFiles), answers(kData), 1,
            guard_stop(kSites), Err::none, "", without(earlier_and(kData, kOneSite), kWorkFiles)},
        Row{"more than 499 variables", earlier_and(kData, kManyVariables), answers(kData), 1,
            guard_stop(kCommas), Err::none, "", earlier_and(kData, kManyVariables)},
        Row{"header without commas", without(earlier_and(kData, kNoComma), kWorkFiles),
            answers(kData), 1, guard_stop(kCommas), Err::none, "",
            without(earlier_and(kData, kNoComma), kWorkFiles)},
        Row{"CR only lines", earlier_and(kData, kCrOnly), answers(kData), 1, record_count_stop(),
            Err::none, "", earlier_and(kData, kCrOnly)}),
    title_of);

// --- Names ------------------------------------------------------------------------------------

const std::string kLongName = "Copper concentration in stream sediment (mg/kg)";
const std::string kLong = three_site_rows(kLongName + ",Site,", 1);
const std::string kBom = "\xEF\xBB\xBF" + kCu;
const std::string kBomName =
    "\xEF\xBB\xBF"
    "Cu";
const std::string kAu = three_site_rows("Au,Site,", 1);
const std::string kAuMixed = three_site_rows("aU,Site,", 1);
const std::string kResults = eight_rows("Cu,Res ults,Site,", "1 2");
const std::string kNul = eight_rows(bytes("Cu,P\0b,Site,"), "1 2");
const std::string kTab = three_site_rows("Cu,\tPb,Site,", 2);
const std::string kPbCu = eight_rows("Pb,Cu,Site,", "1 2");

Row tab_row() {
    // The list holds all four names in both outcomes, since FILETP.CTL is complete before the
    // second variable's files are opened. On Windows it therefore names two files that never come
    // into being.
    const std::string names = filetp({"CuX.TXT", "CuP.DAT", "\tPbX.TXT", "\tPbP.DAT"});
    const Block cu = block("Cu", three_site_classical());
    if (windows()) {
        // Windows refuses the name: the run fails at the second variable, the first one whole.
        return Row{"TAB in a name",
                   earlier_and(kData, kTab),
                   answers(kData),
                   2,
                   console::through_counts("   3", "   2"),
                   Err::names,
                   "PbX.TXT",
                   after_run(kData, kTab, names, {"CuX.TXT", "CuP.DAT"}),
                   {cu}};
    }
    // Linux takes the TAB as a file-name byte.
    return Row{"TAB in a name",
               earlier_and(kData, kTab),
               answers(kData),
               0,
               console::through_counts("   3", "   2"),
               Err::none,
               "",
               after_run(kData, kTab, names, {"CuX.TXT", "CuP.DAT", "\tPbX.TXT", "\tPbP.DAT"}),
               {cu, block("\tPb", three_site_classical())}};
}

INSTANTIATE_TEST_SUITE_P(
    Names, BadInput,
    ::testing::Values(
        // The name record keeps 20 characters, the stem 20 of the kept ones; nothing spills.
        Row{"name longer than 20 characters",
            earlier_and(kData, kLong),
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kLong,
                      filetp({"CopperconcentrationiX.TXT", "CopperconcentrationiP.DAT"}),
                      {"CopperconcentrationiX.TXT", "CopperconcentrationiP.DAT"}),
            {block("Copper concentrati", "CopperconcentrationiX.TXT", "CopperconcentrationiP.DAT",
                   "Copperconcentrati", three_site_classical())},
            Lock::none,
            [](const ProgramFolder& dir) {
                for (const char* work : {"ANOV.TXT", "ANOVLN.TXT"}) {
                    std::vector<std::string> r = records(dir.read(work));
                    ASSERT_EQ(r.size(), 4u) << work;
                    EXPECT_EQ(r[0], "Copper concentration") << work;
                }
            }},
        Row{"byte order mark",
            earlier_and(kData, kBom),
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kBom, filetp({kBomName + "X.TXT", kBomName + "P.DAT"}),
                      {kBomName + "X.TXT", kBomName + "P.DAT"}),
            {block(kBomName, three_site_classical())}},
        Row{"stem Au",
            earlier_and(kData, kAu),
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kAu, filetp({"Au_X.TXT", "AuP.DAT"}), {"Au_X.TXT", "AuP.DAT"}),
            {block(name18("Au"), "Au_X.TXT", "AuP.DAT", "Au", three_site_classical())}},
        Row{"stem Au in another letter case",
            earlier_and(kData, kAuMixed),
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kAuMixed, filetp({"aU_X.TXT", "aUP.DAT"}), {"aU_X.TXT", "aUP.DAT"}),
            {block(name18("aU"), "aU_X.TXT", "aUP.DAT", "aU", three_site_classical())}},
        // The earlier resultsX.txt is what the stem would have cut short.
        Row{"stem results", earlier_and(kData, kResults), answers(kData), 1,
            guard_stop(unusable_name("   2")), Err::none, "", earlier_and(kData, kResults)},
        Row{"NUL byte in a name", earlier_and(kData, kNul), answers(kData), 1,
            guard_stop(unusable_name("   2")), Err::none, "", earlier_and(kData, kNul)},
        tab_row()),
    title_of);

// --- The data file's own name -----------------------------------------------------------------

Row named_like(const char* title, const std::string& name, const std::string& data,
               const std::string& out) {
    // The folder is the same before and after: the data file must survive although its name is one
    // the run would write to.
    return Row{title, earlier_and(name, data), answers(name), 1, out, Err::none,
               "",    earlier_and(name, data)};
}

// A Greek Windows ignores the letter case of Greek letters as it does for Latin ones: there a
// data file named like the variable's report file in other capitals is that file. Linux keeps
// them apart and the run goes on.
Row greek_capitals_row() {
    const std::string stem = "\xD6\xE5";       // capital phi, small epsilon
    const std::string name = "\xD6\xC5X.TXT";  // capital phi, capital epsilon
    const std::string data = three_site_rows(stem + ",Site,", 1);
    const char* title = "named like a report file in other Greek capitals";
    if (windows()) {
        return Row{title,
                   earlier_and(name, data),
                   answers(name),
                   1,
                   guard_stop(unusable_name("   1")),
                   Err::none,
                   "",
                   earlier_and(name, data)};
    }
    return Row{title,
               earlier_and(name, data),
               answers(name),
               0,
               console::through_counts("   3", "   1"),
               Err::none,
               "",
               after_run(name, data, filetp({stem + "X.TXT", stem + "P.DAT"}),
                         {stem + "X.TXT", stem + "P.DAT"}),
               {block(stem, three_site_classical())}};
}

INSTANTIATE_TEST_SUITE_P(
    DataFileName, BadInput,
    ::testing::Values(named_like("named FILETP.CTL", "FILETP.CTL", kCu, clash_stop()),
                      named_like("named ANOV.TXT", "ANOV.TXT", kCu, clash_stop()),
                      named_like("named ANOVLN.TXT", "ANOVLN.TXT", kCu, clash_stop()),
                      named_like("named resultsX.txt", "resultsX.txt", kCu, clash_stop()),
                      named_like("named like a report file", "CuX.TXT", kPbCu,
                                 guard_stop(unusable_name("   2"))),
                      named_like("named like a percentage table", "CuP.DAT", kPbCu,
                                 guard_stop(unusable_name("   2"))),
                      greek_capitals_row()),
    title_of);

// --- Files that cannot be read or written -----------------------------------------------------

const std::string kCuPb = three_site_rows("Cu,Pb,Site,", 2);

// Cu's files exist, Pb's must be made: the locked folder refuses them.
const Folder kCuFilesExist =
    with(earlier_and(kData, kCuPb),
         {{"CuX.TXT", std::string(5000, 'x') + "\r\n"}, {"CuP.DAT", "earlier CuP.DAT\r\n"}});

INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        Row{"empty file", earlier_and(kData, ""), answers(kData), 2, before_intake(), Err::names,
            kData, earlier_and(kData, "")},
        Row{"missing file", kEarlier, answers("nosuch.csv"), 2, before_intake(), Err::names,
            "file \"nosuch.csv\"", earlier_and("nosuch.csv", "")},
        Row{"read-only data file",
            kUntouched,
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kCu, filetp({"CuX.TXT", "CuP.DAT"}), {"CuX.TXT", "CuP.DAT"}),
            {block("Cu", three_site_classical())},
            Lock::data_file},
        Row{"folder without work files cannot be written",
            without(kUntouched, {"FILETP.CTL", "ANOV.TXT", "ANOVLN.TXT", "resultsX.txt"}),
            answers(kData),
            2,
            before_intake(),
            Err::names,
            "ANOV.TXT",
            without(kUntouched, {"FILETP.CTL", "ANOV.TXT", "ANOVLN.TXT", "resultsX.txt"}),
            {},
            Lock::folder},
        Row{"folder with earlier files cannot take new ones",
            kCuFilesExist,
            answers(kData),
            2,
            console::through_counts("   3", "   2"),
            Err::names,
            "PbX.TXT",
            with(kCuFilesExist,
                 {{"FILETP.CTL", filetp({"CuX.TXT", "CuP.DAT", "PbX.TXT", "PbP.DAT"})},
                  {"ANOV.TXT", std::nullopt},
                  {"ANOVLN.TXT", std::nullopt},
                  {"resultsX.txt", std::nullopt},
                  {"CuX.TXT", std::nullopt},
                  {"CuP.DAT", std::nullopt}}),
            {block("Cu", three_site_classical())},
            Lock::folder}),
    title_of);

// --- Work files that do not exist yet ---------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    NewWorkFiles, BadInput,
    ::testing::Values(
        // At the count pause the value work files are open: a missing one is made empty, an
        // existing one keeps its bytes; FILETP.CTL is not made before the pause.
        Row{"input ends at the count pause with work files still to be made",
            {{kData, kCu}, {"ANOV.TXT", "old contents\r\n"}},
            "data.csv\n2\n95\n",
            2,
            console::through_counts("   3", "   1"),
            Err::names,
            "standard input",
            {{kData, kCu}, {"ANOV.TXT", "old contents\r\n"}, {"ANOVLN.TXT", ""}}}),
    title_of);

// --- Edges: an over-long header, a repeat count as an answer ----------------------------------

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

// Cu and the site-code column, then text behind the last comma up to `length` characters.
std::string header_of_length(std::size_t length) {
    return "Cu,Site," + std::string(length - 8, 'x');
}

// Cut at 10501 characters, each of these headers would still look whole: two commas, or 256.
const std::string kHeader10501 = with_crlf(three_site_rows(header_of_length(10501), 1));
const std::string kHeader10502 = three_site_rows(header_of_length(10502), 1);

std::string forty_character_names(int count) {
    std::string header;
    for (int k = 1; k <= count; ++k) {
        std::string name = "Element " + std::to_string(k);
        header += name + std::string(40 - name.size(), '.') + ",";
    }
    return header + "Site,";
}
const std::string kHeader300Names = three_site_rows(forty_character_names(300), 300);

const std::string kLongHeader = "Η ΠΡΩΤΗ ΓΡΑΜΜΗ ΠΡΕΠΕΙ ΝΑ ΕΧΕΙ ΤΟ ΠΟΛΥ 10501 ΧΑΡΑΚΤΗΡΕΣ";
const std::string kOneNumber = "one number written with a decimal point is expected for the ";

INSTANTIATE_TEST_SUITE_P(
    Edges, BadInput,
    ::testing::Values(
        Row{"header of exactly 10501 characters and CR LF",
            earlier_and(kData, kHeader10501),
            answers(kData),
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kHeader10501, filetp({"CuX.TXT", "CuP.DAT"}), {"CuX.TXT", "CuP.DAT"}),
            {block("Cu", three_site_classical())}},
        Row{"header of 10502 characters", earlier_and(kData, kHeader10502), answers(kData), 1,
            guard_stop(kLongHeader), Err::none, "", earlier_and(kData, kHeader10502)},
        Row{"header of 300 names of 40 characters", earlier_and(kData, kHeader300Names),
            answers(kData), 1, guard_stop(kLongHeader), Err::none, "",
            earlier_and(kData, kHeader300Names)},
        Row{"repeat count of two values as the coverage factor", kUntouched,
            "data.csv\n2*5\n95\n\n", 2, asked(2), Err::names, kOneNumber + "coverage factor",
            kUntouched},
        Row{"repeat count of two values as the confidence level", kUntouched,
            "data.csv\n2\n2*95\n\n", 2, asked(3), Err::names, kOneNumber + "confidence level",
            kUntouched},
        Row{"repeat count of one value as each answer",
            kUntouched,
            "data.csv\n1*2\n1*95\n\n",
            0,
            console::through_counts("   3", "   1"),
            Err::none,
            "",
            after_run(kData, kCu, filetp({"CuX.TXT", "CuP.DAT"}), {"CuX.TXT", "CuP.DAT"}),
            {block("Cu", three_site_classical())}}),
    title_of);

// --- Files that are not regular files -------------------------------------------------------

Row not_regular(const char* title, const Folder& before, const std::string& input,
                const std::string& out, const std::string& name, const Folder& after,
                std::function<void(const ProgramFolder&)> prepare) {
    Row r{title, before, input, 2, out, Err::names, name + Q + ": is not a regular file", after};
    r.prepare = std::move(prepare);
    return r;
}

std::function<void(const ProgramFolder&)> fifo(const std::string& name) {
    return [name](const ProgramFolder& dir) { ASSERT_EQ(::mkfifo((dir / name).c_str(), 0666), 0); };
}

// The intake pass is done: the work files hold this run's records.
Folder after_intake(const Folder& before) {
    return with(before, {{"FILETP.CTL", filetp({"CuX.TXT", "CuP.DAT"})},
                         {"ANOV.TXT", std::nullopt},
                         {"ANOVLN.TXT", std::nullopt}});
}

// Linux opens a folder (for reading) and then refuses it; Windows cannot open one at all.
Row folder_as_table() {
    Row r = not_regular("folder as a percentage table", kUntouched, answers(kData),
                        console::through_counts("   3", "   1"), "CuP.DAT",
                        with(after_intake(kUntouched), {{"CuX.TXT", ""}}),
                        [](const ProgramFolder& dir) {
                            ASSERT_TRUE(std::filesystem::create_directory(dir / "CuP.DAT"));
                        });
    if (windows()) r.err_names = "CuP.DAT\": cannot be opened";
    return r;
}

const Folder kNoAnov = without(kUntouched, {"ANOV.TXT"});
const Folder kNoResults = without(kUntouched, {"resultsX.txt"});

INSTANTIATE_TEST_SUITE_P(
    NotRegular, BadInput,
    ::testing::Values(not_regular("FIFO as the data file", kEarlier, answers(kData),
                                  before_intake(), kData, kEarlier, fifo(kData)),
                      not_regular("dev zero as the data file", kUntouched, answers("/dev/zero"),
                                  before_intake(), "/dev/zero", kUntouched, nullptr),
                      not_regular("FIFO as ANOV.TXT", kNoAnov, answers(kData), before_intake(),
                                  "ANOV.TXT", kNoAnov, fifo("ANOV.TXT")),
                      not_regular("FIFO as resultsX.txt", kNoResults, answers(kData),
                                  console::through_counts("   3", "   1"), "resultsX.txt",
                                  after_intake(kNoResults), fifo("resultsX.txt")),
                      // resultsX.txt is open, not yet written.
                      not_regular("FIFO as a report file", kUntouched, answers(kData),
                                  console::through_counts("   3", "   1"), "CuX.TXT",
                                  after_intake(kUntouched), fifo("CuX.TXT")),
                      folder_as_table()),
    title_of);

// --- One run at a time in a folder -----------------------------------------------------------

std::map<std::string, std::string> contents(const ProgramFolder& dir) {
    std::map<std::string, std::string> all;
    for (const std::string& name : dir.files()) all[name] = dir.read(name);
    return all;
}

class OneRunPerFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [name, bytes] : kUntouched) dir_.write(name, bytes.value_or(""));
    }

    // Starts a run that stops at the pause after the counts; it holds the folder then, with the
    // two value work files open and unwritten.
    void start_first_run() {
        first_.emplace(dir_);
        first_->feed("data.csv\n2\n95\n");
        ASSERT_EQ(first_->output_until(kCounts.size()), kCounts);
    }

    // A second run in the folder: it fails before it opens any file.
    void expect_refused_second_run() {
        std::map<std::string, std::string> before = contents(dir_);
        RunResult second = run_program(dir_, answers(kData));
        EXPECT_EQ(second.exit_status, 2) << second.err;
        EXPECT_EQ(second.out, before_intake());
        EXPECT_TRUE(contains(second.err, "another run of the program is using this folder"));
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_EQ(contents(dir_), before);
    }

    // What the same run leaves when it has a folder of its own.
    static std::map<std::string, std::string> run_alone() {
        ProgramFolder alone;
        for (const auto& [name, bytes] : kUntouched) alone.write(name, bytes.value_or(""));
        RunResult r = run_program(alone, answers(kData));
        EXPECT_EQ(r.exit_status, 0) << r.err;
        return contents(alone);
    }

    const std::string kCounts = console::through_counts("   3", "   1");
    ProgramFolder dir_;
    std::optional<RunningProgram> first_;
};

TEST_F(OneRunPerFolder, ASecondRunFailsAndTheFirstEndsWhole) {
    start_first_run();
    expect_refused_second_run();
    first_->feed("\n");
    RunResult first = first_->finish();
    EXPECT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.out, kCounts);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(contents(dir_), run_alone());
    // Its end let the folder go.
    RunResult next = run_program(dir_, answers(kData));
    EXPECT_EQ(next.exit_status, 0) << next.err;
}

TEST_F(OneRunPerFolder, AKilledRunLetsTheFolderGo) {
    start_first_run();
    expect_refused_second_run();
    first_->kill_child();
    EXPECT_EQ(first_->finish().exit_status, -1);
    RunResult next = run_program(dir_, answers(kData));
    EXPECT_EQ(next.exit_status, 0) << next.err;
    EXPECT_EQ(contents(dir_), run_alone());
}

// --- A Greek data-file name typed at a console -----------------------------------------------

TEST(TypedAtAConsole, AGreekDataFileNameOpensTheFileOfThatName) {
    if (!windows()) GTEST_SKIP() << "only a Windows console hands typed text over in its code page";
    locale_t greek = ::newlocale(LC_ALL_MASK, "el_GR.UTF-8", nullptr);
    if (greek == nullptr) GTEST_SKIP() << "no el_GR.UTF-8 locale (locale-gen el_GR.UTF-8)";
    ::freelocale(greek);
    // In the Greek locale Wine's console takes code page 737 and the file functions 1253.
    // Typed as UTF-8 at the terminal, which Wine's console hands over in code page 737; the
    // folder's names are the program's bytes, here Windows-1253.
    const std::string typed = "ΔΕΔΟΜΕΝΑ δοκιμής.csv";
    const std::string name = cp1253(typed);
    ProgramFolder dir;
    for (const auto& [file, bytes] : kEarlier) dir.write(file, bytes.value_or(""));
    dir.write(name, kCu);
    RunResult r = run_at_terminal(dir, {typed, "2", "95", ""}, "el_GR.UTF-8");
    EXPECT_EQ(r.exit_status, 0) << r.out;

    std::map<std::string, std::string> got = contents(dir);
    ASSERT_EQ(got.count(name), 1u) << "no other file was to be made";
    EXPECT_EQ(got[name], kCu);
    got.erase(name);
    ProgramFolder alone;
    for (const auto& [file, bytes] : kUntouched) alone.write(file, bytes.value_or(""));
    RunResult reference = run_program(alone, answers(kData));
    EXPECT_EQ(reference.exit_status, 0) << reference.err;
    std::map<std::string, std::string> want = contents(alone);
    want.erase(kData);
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace veldrim::test
