// The intake pass end to end: header and record count, data rows and site codes, the intake
// guard, output file names and the value work files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/console_text.hpp"
#include "tests/e2e/example_data.hpp"
#include "tests/e2e/program_run.hpp"

namespace veldrim::test {
namespace {

// The folder of a run that stopped after opening its two work files and before making anything
// else. The names stand in byte order, capitals before small letters, because files() returns them
// sorted and the comparison is by position.
const std::vector<std::string> kCounted = {"ANOV.TXT", "ANOVLN.TXT", "data.csv"};

// Rows of one variable and the site code: four per site, value v(site, row).
std::vector<std::vector<std::string>> rows_of(int sites,
                                              const std::vector<std::string>& codes = {}) {
    // With sites = 2 and no codes the rows run from {"10.1", "1"} to {"11.4", "2"}. When codes is
    // not empty it must hold 4 * sites entries, since row k of site i takes entry 4 * i + k
    // without a range check.
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < sites; ++i)
        for (int k = 0; k < 4; ++k)
            rows.push_back({std::to_string(10 + i) + "." + std::to_string(k + 1),
                            codes.empty() ? std::to_string(i + 1)
                                          : codes[static_cast<std::size_t>(4 * i + k)]});
    return rows;
}

using console::guard_stop;
using console::record_count_stop;
using console::site_line;

// --- Header line and record count ---------------------------------------------------------

struct CountCase {
    const char* title;
    std::string file;
    // Compared as a prefix of the output, so a case need not spell out what follows it.
    std::string expected_out;  // the console
    int status;
    // GoogleTest finds this friend by the argument's type and prints the title in failure
    // messages, in place of a dump of the object's bytes.
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.title; }
};

// The cases run under the suite name Header/RecordCount, so the plain TEST(RecordCount, ...)
// further down, which has a different fixture class, does not clash with them.
class RecordCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RecordCount, CountsTheRecordsBehindTheHeader) {
    const CountCase& c = GetParam();
    ProgramFolder dir;
    dir.write("data.csv", c.file);
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, c.status) << r.err;
    // substr(0, n) of a shorter output returns what there is, so a run that printed too little
    // fails the comparison instead of throwing.
    EXPECT_EQ(r.out.substr(0, c.expected_out.size()), c.expected_out);
    // A refused count must come before the work files are opened: the folder still holds the data
    // file alone.
    if (c.status == 1) {
        EXPECT_EQ(dir.files(), std::vector<std::string>{"data.csv"});
    }
}

// The variable count is one less than the header's commas: four commas here give three variables
// and the site code, shown as "   3" in a field of four characters.
const std::string kTwoSites = data_file("Cu,Pb,Zn,Site,", {{"1", "2", "3", "1"},
                                                           {"1", "2", "3", "1"},
                                                           {"1", "2", "3", "1"},
                                                           {"1", "2", "3", "1"},
                                                           {"4", "5", "6", "2"},
                                                           {"4", "5", "6", "2"},
                                                           {"4", "5", "6", "2"},
                                                           {"4", "5", "6", "2"}});

// Records are counted in fours. Eight rows and one empty or blank line make 9, which is no whole
// number of sites, so the run stops; a bare header makes 0 sites and meets the limit of 2 to 2000
// instead. In the last case three commas give two variables, so the codes are 9,9,9,9 and 8,8,8,8,
// which agree within each site; the ignored column 1,2,3,4 would not.
INSTANTIATE_TEST_SUITE_P(
    Header, RecordCount,
    ::testing::Values(
        CountCase{"lf", kTwoSites, console::through_counts("   2", "   3"), 0},
        CountCase{"crlf", data_file("Cu,Site,", rows_of(2), "\r\n"),
                  console::through_counts("   2", "   1"), 0},
        CountCase{"no_final_line_end", kTwoSites.substr(0, kTwoSites.size() - 1),
                  console::through_counts("   2", "   3"), 0},
        CountCase{"trailing_empty_line", kTwoSites + "\n", record_count_stop(), 1},
        CountCase{"blank_line_between_rows",
                  "Cu,Site,\n1,1\n1,1\n  \n1,1\n1,1\n2,2\n2,2\n2,2\n2,2\n", record_count_stop(), 1},
        CountCase{"header_only", "Cu,Site,\n",
                  guard_stop("ΤΟ ΠΛΗΘΟΣ ΤΩΝ ΘΕΣΕΩΝ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΑΠΟ 2 ΕΩΣ 2000"), 1},
        CountCase{"header_without_its_last_comma",
                  // Zn heads the site-code column; the fourth value of each row is ignored.
                  data_file("Cu,Pb,Zn,Site", {{"1", "2", "9", "1"},
                                              {"1", "2", "9", "2"},
                                              {"1", "2", "9", "3"},
                                              {"1", "2", "9", "4"},
                                              {"4", "5", "8", "1"},
                                              {"4", "5", "8", "2"},
                                              {"4", "5", "8", "3"},
                                              {"4", "5", "8", "4"}}),
                  console::through_counts("   2", "   2"), 0}),
    [](const auto& p) { return std::string(p.param.title); });

// An empty line between rows is counted but not read: with four of them the count passes and
// the reading runs out of rows.
TEST(RecordCount, EmptyLinesAreCountedButSkippedByTheReading) {
    // Eight rows and four empty lines are 12 records, which pass as three sites. The reading then
    // wants 12 rows and finds 8.
    ProgramFolder dir;
    dir.write("data.csv", "Cu,Site,\n1,1\n\n1,1\n\n1,1\n\n1,1\n\n2,2\n2,2\n2,2\n2,2\n");
    RunResult r = run_program(dir, answers("data.csv"));
    // A failure while reading ends with status 2 and a message on standard error; the guard stops
    // end with status 1 and write to the console.
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_TRUE(contains(r.err, "file \"data.csv\": ends where a value is still needed"));
}

// --- Site codes and missing values ----------------------------------------------------------

struct SiteCase {
    const char* title;
    // The test derives the number of sites from the length, 20 codes making 5 sites, so the length
    // must be a multiple of four.
    std::vector<std::string> codes;  // four per site
    std::string stop_line;           // empty: the check passes
    friend void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.title; }
};

class SiteCodes : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteCodes, AgreeWithinEachSiteAsSinglePrecisionNumbers) {
    const SiteCase& c = GetParam();
    ProgramFolder dir;
    // Old content is put in one of the work files so that a stop can show whether opening the file
    // already emptied it.
    dir.write("ANOV.TXT", "kept\r\n");
    int sites = static_cast<int>(c.codes.size() / 4);
    dir.write("data.csv", data_file("Cu,Site,", rows_of(sites, c.codes)));
    RunResult r = run_program(dir, answers("data.csv"));
    // For codes that agree, finishing with status 0 is the whole check; the output's content is
    // left to other tests.
    if (c.stop_line.empty()) {
        EXPECT_EQ(r.exit_status, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, guard_stop(c.stop_line));
    // The work files were opened but not written; nothing else was made.
    EXPECT_EQ(dir.read("ANOV.TXT"), "kept\r\n");
    // This file did not exist before the run, so it is there but empty, and the list of files
    // below confirms that it was created.
    EXPECT_EQ(dir.read("ANOVLN.TXT"), "");
    EXPECT_EQ(dir.files(), kCounted);
}

// The site number follows in a field of four characters, so site 2 is passed to site_line as "
// 2".
const std::string kMismatch = "ΥΠΑΡΧΕΙ ΛΑΘΟΣ ΣΤΟ ΔΕΙΓΜΑ:  ";

// Codes are compared as numbers, not as text. 16777217 is 2^24 + 1, which single precision cannot
// hold; it rounds to 16777216 and so agrees. NaN equals nothing, itself included, so four
// identical NaN codes still count as a mismatch at site 2. In the last case sites 3 and 5 both
// differ, and the stop names the first of them.
INSTANTIATE_TEST_SUITE_P(
    Check, SiteCodes,
    ::testing::Values(
        SiteCase{"forms_of_seven", {"7", "7.0", "7e0", "0.7E1", "1", "1", "1", "1"}, ""},
        SiteCase{"signed_zeros", {"0", "-0", "0.0", "-0e5", "1", "1", "1", "1"}, ""},
        SiteCase{
            "same_float", {"16777216", "16777217", "16777216", "16777216", "1", "1", "1", "1"}, ""},
        SiteCase{"nan_codes",
                 {"1", "1", "1", "1", "NaN", "NaN", "NaN", "NaN"},
                 site_line(kMismatch, "   2")},
        SiteCase{"sites_3_and_5_differ",
                 {"1", "1", "1", "1", "2", "2", "2", "2", "3", "3",
                  "4", "3", "4", "4", "4", "4", "5", "5", "5", "6"},
                 site_line(kMismatch, "   3")}),
    [](const auto& p) { return std::string(p.param.title); });

// Row 2 has code 9 where site 1 has 1, and the last row lacks its code. Status 2 is expected, not
// 1, so the reading has to reach the end of the file before a mismatch may stop the run.
TEST(SiteCodes, AnIncompleteLastRowFailsEvenAfterAMismatch) {
    ProgramFolder dir;
    dir.write("data.csv", "Cu,Site,\n1,1\n1,9\n1,1\n1,1\n2,2\n2,2\n2,2\n2\n");
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_TRUE(contains(r.err, "file \"data.csv\""));
}

struct MissingCase {
    const char* title;
    std::string site2_row;  // row 3 of site 2; the variables are Cu and Pb
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.title; }
};

class MissingValue : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingValue, StopsTheRunInsteadOfEnteringAZero) {
    ProgramFolder dir;
    // Site 3 ends with code 9 among 5s on purpose: the file holds both a missing value at site 2
    // and a later mismatch, which shows the order of the two checks.
    std::string file = "Cu,Pb,Site,\n1,2,1\n1,2,1\n1,2,1\n1,2,1\n3,4,2\n3,4,2\n" +
                       GetParam().site2_row + "\n3,4,2\n5,6,3\n5,6,3\n5,6,3\n5,6,9\n";
    dir.write("data.csv", file);
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, 1);
    // The missing value is reported before the site codes of a later site are compared.
    EXPECT_EQ(r.out, guard_stop(site_line("ΛΕΙΠΕΙ ΤΙΜΗ ΣΤΟ ΔΕΙΓΜΑ:  ", "   2")));
    EXPECT_EQ(dir.files(), kCounted);
}

// These are the null values of Fortran list-directed input. In ",4,2" nothing stands before the
// first comma, so Cu is missing. In "3,4/" the slash ends the record before the site code. In
// "2*,2" the repeat count without a value stands for two nulls, so Cu and Pb are both missing and
// 2 is the code.
INSTANTIATE_TEST_SUITE_P(Rows, MissingValue,
                         ::testing::Values(MissingCase{"leading_comma", ",4,2"},
                                           MissingCase{"slash", "3,4/"},
                                           MissingCase{"null_repeat", "2*,2"}),
                         [](const auto& p) { return std::string(p.param.title); });

// --- The intake guard --------------------------------------------------------------------------

// A header of one comma has no variable. (Other counts of commas are rows of the bad-input table.)
TEST(IntakeGuard, RefusesAHeaderOfOneComma) {
    ProgramFolder dir;
    // A results file of an earlier run must outlive a refused one, so the guard has to act before
    // output files are touched.
    dir.write("resultsX.txt", "previous run\r\n");
    std::string file = "Site,\n";
    // Eight rows pass the record count, which leaves the header's comma as the reason for the
    // stop.
    for (int n = 0; n < 8; ++n) file += "1 2\n";
    dir.write("data.csv", file);
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, guard_stop("Η ΠΡΩΤΗ ΓΡΑΜΜΗ ΠΡΕΠΕΙ ΝΑ ΕΧΕΙ ΑΠΟ 2 ΕΩΣ 500 ΚΟΜΜΑΤΑ"));
    // No work file is listed: this guard acts earlier than the checks that leave kCounted behind.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"data.csv", "resultsX.txt"}));
    EXPECT_EQ(dir.read("resultsX.txt"), "previous run\r\n");
}

TEST(IntakeGuard, AcceptsFiveHundredCommas) {
    ProgramFolder dir;
    std::string file = header_with_commas(500) + "\n";
    std::string row;
    // 499 values, each with its comma, and then the site code appended below make 500 fields. n /
    // 4 gives code 0 to the first four rows and 1 to the last four.
    for (int k = 1; k < 500; ++k) row += "1.5,";
    for (int n = 0; n < 8; ++n) file += row + std::to_string(n / 4) + "\n";
    dir.write("data.csv", file);
    RunResult r = run_program(dir, answers("data.csv"));
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // The whole console is compared here, not a prefix.
    EXPECT_EQ(r.out, console::through_counts("   2", " 499"));
}

struct NameGuardCase {
    const char* title;
    std::string header;
    std::string data_name;
    std::string variable4;  // the refused variable's number in its 4-character field
    friend void PrintTo(const NameGuardCase& c, std::ostream* os) { *os << c.title; }
};

class UnusableFileName : public ::testing::TestWithParam<NameGuardCase> {};

TEST_P(UnusableFileName, RefusesTheVariableByItsNumber) {
    const NameGuardCase& c = GetParam();
    ProgramFolder dir;
    std::string file = c.header + "\n";
    for (int n = 0; n < 8; ++n) file += "1 2 3 " + std::to_string(n / 4) + "\n";
    // The data file's name is part of the case, since a variable can be refused for producing that
    // very name.
    dir.write(c.data_name, file);
    RunResult r = run_program(dir, answers(c.data_name));
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_EQ(r.out, guard_stop("Η ΜΕΤΑΒΛΗΤΗ" + c.variable4 +
                                "   ΔΙΝΕΙ ΟΝΟΜΑ ΑΡΧΕΙΟΥ ΠΟΥ ΔΕΝ ΕΠΙΤΡΕΠΕΤΑΙ"));
    // The refused output name may be the data file's own, so its bytes are checked as well as its
    // presence.
    EXPECT_EQ(dir.read(c.data_name), file);
    EXPECT_EQ(dir.files(), std::vector<std::string>{c.data_name});
}

// C-u loses its hyphen and becomes the stem Cu, whose table CuP.DAT would overwrite the data file;
// it is the third variable. RESULTS would give RESULTSX.TXT, the same name as resultsX.txt where
// case is ignored.
INSTANTIATE_TEST_SUITE_P(
    Names, UnusableFileName,
    ::testing::Values(NameGuardCase{"table_is_the_data_file", "Pb,Zn,C-u,Site,", "CuP.DAT", "   3"},
                      NameGuardCase{"stem_results_any_case", "RESULTS,Cu,Zn,Site,", "data.csv",
                                    "   1"}),
    [](const auto& p) { return std::string(p.param.title); });

// --- File names and the work files ---------------------------------------------------------

TEST(OutputFileNames, StemsDropBlanksAndPunctuationAndKeepOtherBytes) {
    ProgramFolder dir;
    const std::string greek = "\xD6\xE5 Fe";  // Windows-1253 bytes stay as they are
    // Seven variables, the third with an empty name, and the site code: eight commas in all.
    const std::string header =
        "Cu (mg/kg),Pb-208,," + greek + ",Fe',Au,Concentration of Zinc ppm,Site,";
    std::string file = header + "\n";
    for (int n = 0; n < 8; ++n) file += "1 2 3 4 5 6 7 " + std::to_string(n / 4) + "\n";
    dir.write("data.csv", file);
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // Two names per variable, in header order. The empty name leaves the bare suffixes X.TXT and
    // P.DAT. Au gets an underscore because AuX.TXT would name the device AUX on Windows; AuP.DAT
    // needs none. Blanks go before the cut to 20 characters, so the long name keeps the first p of
    // ppm.
    EXPECT_EQ(dir.read("FILETP.CTL"),
              "CumgkgX.TXT\r\nCumgkgP.DAT\r\nPb208X.TXT\r\nPb208P.DAT\r\nX.TXT\r\nP.DAT\r\n"
              "\xD6\xE5"
              "FeX.TXT\r\n\xD6\xE5"
              "FeP.DAT\r\nFe'X.TXT\r\nFe'P.DAT\r\n"
              "Au_X.TXT\r\nAuP.DAT\r\nConcentrationofZincpX.TXT\r\nConcentrationofZincpP.DAT\r\n");
    // On Windows the name's bytes are Windows-1253 letters on disk.
    for (const char* name : {"CumgkgX.TXT", "Pb208P.DAT", "X.TXT", "P.DAT",
                             "\xD6\xE5"
                             "FeX.TXT",
                             "Fe'X.TXT", "Au_X.TXT", "AuP.DAT", "ConcentrationofZincpX.TXT"})
        EXPECT_TRUE(dir.exists(name)) << name;
    // A name of more than 20 characters is cut to 20 in the work files.
    std::vector<std::string> anov = records(dir.read("ANOV.TXT"));
    // Each variable has a name record and one record for each of the two sites, so the seventh
    // name is at index 6 * 3 = 18. Here the blanks are kept and count towards the 20 characters.
    ASSERT_EQ(anov.size(), 7u * 3u);
    EXPECT_EQ(anov[18], "Concentration of Zin");
}

TEST(ValueWorkFiles, HoldTheNameAndNineSignificantDigitsPerValue) {
    ProgramFolder dir;
    dir.write("ANOV.TXT", std::string(5000, 'x'));  // longer than what the run writes
    dir.write("data.csv", three_site_file());
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // The values are single precision: 1.2 is stored as the nearest such number, and nine digits
    // show it as 1.20000005. The exact comparison also fails if any of the 5000 old bytes is left
    // behind the new text.
    EXPECT_EQ(dir.read("ANOV.TXT"),
              "Cu\r\n"
              "   1.20000005       1.25999999       1.35000002       1.30999994    \r\n"
              "   2.09999990       2.01999998       1.94000006       2.00000000    \r\n"
              "  0.949999988      0.990000010       1.04999995       1.00999999    \r\n");
    // Natural logarithms of the same values. Magnitudes below 0.1 change to exponent form, as ln
    // 0.95 = -0.0513 does, while 0.95 itself stays in fixed form.
    EXPECT_EQ(dir.read("ANOVLN.TXT"),
              "Cu\r\n"
              "  0.182321593      0.231111720      0.300104618      0.270027101    \r\n"
              "  0.741937280      0.703097522      0.662688017      0.693147182    \r\n"
              "  -5.12933061E-02  -1.00503266E-02   4.87901196E-02   9.95032117E-03\r\n");
}

TEST(ValueWorkFiles, SpecialValuesTravelAsWordsAndReadBack) {
    ProgramFolder dir;
    // Chosen for their logarithms: both zeros give -Infinity, -1 and -inf give NaN, and 1e-5 gives
    // an ordinary -11.51. Negative zero must also keep its sign in ANOV.TXT.
    dir.write("data.csv", "Cu,Site,\n0,1\n-0,1\n-1,1\n1e-5,1\n-inf,2\n1,2\n2,2\n3,2\n");
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> anov = records(dir.read("ANOV.TXT"));
    std::vector<std::string> anovln = records(dir.read("ANOVLN.TXT"));
    ASSERT_EQ(anov.size(), 3u);
    ASSERT_EQ(anovln.size(), 3u);
    EXPECT_EQ(anov[1], "   0.00000000      -0.00000000      -1.00000000       9.99999975E-06");
    EXPECT_EQ(anov[2], "        -Infinity   1.00000000       2.00000000       3.00000000    ");
    EXPECT_EQ(anovln[1], "        -Infinity        -Infinity              NaN  -11.5129251    ");
    // Each value takes 17 characters, so this is the first field of the site, the logarithm of
    // -inf.
    EXPECT_EQ(anovln[2].substr(0, 17), "              NaN");
    // The analysis read them back: the report block is whole.
    EXPECT_EQ(records(dir.read("resultsX.txt")).size(), 30u);
}

}  // namespace
}  // namespace veldrim::test
