// The report files of whole runs, compared byte for byte with records written out by hand for
// small data files whose figures were worked out independently.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/example_data.hpp"
#include "tests/e2e/program_run.hpp"
#include "tests/e2e/report_text.hpp"

namespace veldrim::test {
namespace {

// Lengths of records 1 to 30 of a block.
const std::vector<std::size_t> kRecordLengths = {26,  37,  24, 81, 34, 47,  67, 85, 72, 86,
                                                 116, 121, 25, 43, 81, 35,  47, 85, 72, 86,
                                                 116, 25,  43, 46, 95, 104, 96, 98, 0,  81};

// The fixed texts of records 15 to 30; the values are checked apart.
void expect_robust_texts(const std::vector<std::string>& block, const std::string& level5) {
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the fixed
    // indices below inside the block.
    ASSERT_EQ(block.size(), 30u);
    // Record n is at index n - 1, so the robust half opens at index 14 with the same rule and
    // column headings as the classical one has at indices 3 and 5.
    EXPECT_EQ(block[14], kRule);
    EXPECT_EQ(block[15], w("ΕΥΣΤΑΘΗΣ ΑΝΑΛΥΣΗ ΔΙΑΣΠΟΡΑΣ (RANOVA)"));
    EXPECT_EQ(block[16], kHeads);
    // A label that ends in a quote also pins where its value cell starts. The two quotes of the
    // fourth label stand for an empty geochemical column. `level5` has to be the level as printed,
    // five characters wide, blanks or asterisks included.
    const std::vector<std::string> labels = {
        w("Τυπική απόκλιση (+/-)"),
        w("Διασπορά"),
        w("% της ολικής διασποράς"),
        w("Διευρυμένη σχετική αβεβαιότητα στο ") + level5 + kLevelTail + Q + Q,
        w("Μέση τιμή") + Q,
        w("Ολική τυπική απόκλιση (+/-)") + Q,
        w("Αβεβαιότητα, u, για ένα δείγμα") + Q,
        w("Διευρυμένη αβεβαιότητα, eu, για ένα δείγμα στο ") + level5 + kLevelTail + Q,
        w("Διευρυμένη σχετική αβεβαιότητα, eu%, για ένα δείγμα στο ") + level5 + kLevelTail + Q,
        w("Αβεβαιότητα, U, για τέσσερις μετρήσεις σε κάθε θέση επαναληπτικής δειγματοληψίας") + Q,
        w("Συνολική διευρυμένη σχετική αβεβαιότητα, eU%, στο ") + level5 + kLevelTail + Q,
    };
    // The eleven labels cover records 18 to 28, indices 17 to 27. Only the start of each record is
    // compared, because the figures differ from one data set to another.
    for (std::size_t k = 0; k < labels.size(); ++k)
        EXPECT_EQ(block[17 + k].substr(0, labels[k].size()), labels[k]) << "record " << 18 + k;
    EXPECT_EQ(block[28], "");
    EXPECT_EQ(block[29], std::string(81, '*'));
}

// The values of a record after its label, split at the double quotes.
std::vector<double> values_of(const std::string& record, std::size_t label_length) {
    // With the label length given without its closing quote, the first cell is empty and is
    // dropped. A label followed by `"  10.257"  1.3340` thus gives 10.257 and 1.334.
    std::vector<double> values;
    std::size_t p = label_length;
    while (p < record.size()) {
        std::size_t q = record.find('"', p);
        std::string cell = record.substr(p, q == std::string::npos ? std::string::npos : q - p);
        // Blank cells are skipped, not stored as zero, so the indices count the filled columns
        // only: after an empty geochemical column, index 0 would be the sampling value.
        if (cell.find_first_not_of(' ') != std::string::npos)
            values.push_back(std::strtod(cell.c_str(), nullptr));
        // The last cell has no quote after it and ends the loop here; a record that ends in a
        // quote ends it through the loop condition instead.
        if (q == std::string::npos) break;
        p = q + 1;
    }
    return values;
}

void expect_lengths(const std::vector<std::string>& block, std::size_t count) {
    // A block that is too short is not reported here, since the loop just stops at its end;
    // callers check the number of records first. `count` may be 30 at most, the size of the length
    // table.
    for (std::size_t k = 0; k < count && k < block.size(); ++k)
        EXPECT_EQ(block[k].size(), kRecordLengths[k]) << "record " << k + 1;
}

TEST(Reports, ThreeSiteExampleClassicalSectionByteForByte) {
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    RunResult r = run_program(dir, answers("data.csv", "2", "95"));
    ASSERT_EQ(r.exit_status, 0) << r.err;

    std::vector<std::string> results = records(dir.read("resultsX.txt"));
    std::vector<std::string> own = records(dir.read("CuX.TXT"));
    // One variable fills one block of 30 records. Its own file lacks the last two, the empty
    // record and the line of asterisks, which leaves 28.
    ASSERT_EQ(results.size(), 30u);
    ASSERT_EQ(own.size(), 28u);
    std::vector<std::string> expected = three_site_classical("Cu" + std::string(16, ' '));
    // The expected list covers records 1 to 14 only; the robust half is checked by its lengths and
    // fixed texts below.
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(results[k], expected[k]) << "record " << k + 1;
    }
    expect_lengths(results, 30);
    expect_robust_texts(results, "95.00");
    // The variable's own file holds records 1 to 28, the same bytes.
    EXPECT_EQ(std::vector<std::string>(results.begin(), results.begin() + 28), own);
}

// The robust section of the eight-site example, to the five significant digits that are known.
void expect_eight_site_robust(const std::vector<std::string>& block) {
    // The tolerance is relative: for 10.257 it is about 0.00051, just over half a unit of the
    // fifth digit. The small absolute part leaves room for the rounding of the decimal figures
    // themselves.
    auto near5 = [](double got, double want) {
        return std::fabs(got - want) <= 0.5e-4 * std::fabs(want) + 1e-6;
    };
    // The four columns are geochemical, sampling, analytical and measurement. The measurement
    // figure joins the two before it as variances: 1.3340² + 1.0143² is about 2.808, whose root is
    // 1.6758.
    std::vector<double> sd = values_of(block[17], w("Τυπική απόκλιση (+/-)").size());
    ASSERT_EQ(sd.size(), 4u);
    EXPECT_TRUE(near5(sd[0], 10.257)) << sd[0];
    EXPECT_TRUE(near5(sd[1], 1.3340)) << sd[1];
    EXPECT_TRUE(near5(sd[2], 1.0143)) << sd[2];
    EXPECT_TRUE(near5(sd[3], 1.6758)) << sd[3];
    std::vector<double> var = values_of(block[18], w("Διασπορά").size());
    ASSERT_EQ(var.size(), 4u);
    EXPECT_TRUE(near5(var[3], 2.8083)) << var[3];
    std::vector<double> shares = values_of(block[19], w("% της ολικής διασποράς").size());
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_TRUE(near5(shares[3], 2.5997)) << shares[3];
    EXPECT_TRUE(near5(values_of(block[21], w("Μέση τιμή").size())[0], 21.782));
    // The total joins the geochemical and measurement parts in the same way: 10.257² + 1.6758² is
    // about 108.01, whose root is 10.393.
    EXPECT_TRUE(near5(values_of(block[22], w("Ολική τυπική απόκλιση (+/-)").size())[0], 10.393));
    // u is the measurement standard deviation again; U is u divided by the root of 2.
    EXPECT_TRUE(near5(values_of(block[23], w("Αβεβαιότητα, u, για ένα δείγμα").size())[0], 1.6758));
}

TEST(Reports, EightSiteRobustSectionToFiveSignificantDigits) {
    // The 40 at site 7 and the whole of site 8 lie far from the rest, so a plain average cannot
    // pass for the robust one: the 32 values average 28.4375, while the robust mean expected is
    // 21.782.
    const double sites[8][4] = {{10, 11, 12, 12}, {20, 21, 19, 20}, {15, 15, 17, 16},
                                {30, 29, 33, 31}, {12, 13, 12, 14}, {18, 18, 20, 19},
                                {25, 40, 24, 26}, {90, 91, 88, 89}};
    // Four neighbouring rows form a site, numbered from 1. The cast to int makes to_string write
    // "10" and not "10.000000".
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            rows.push_back({std::to_string(static_cast<int>(sites[i][k])), std::to_string(i + 1)});
    ProgramFolder dir;
    dir.write("data.csv", data_file("Zn,Site,", rows));
    RunResult r = run_program(dir, answers("data.csv", "2", "95"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> block = records(dir.read("resultsX.txt"));
    ASSERT_EQ(block.size(), 30u);
    expect_lengths(block, 30);
    expect_robust_texts(block, "95.00");

    expect_eight_site_robust(block);
}

TEST(Reports, TwoVariablesFillResultsWithTwoBlocksAndEachOwnFileWithOne) {
    std::vector<std::vector<std::string>> rows;
    // The integer division n / 4 labels the twelve rows as sites 0, 1 and 2, four rows each.
    for (int n = 0; n < 12; ++n) rows.push_back({kThreeSiteValues[n], "7", std::to_string(n / 4)});
    ProgramFolder dir;
    dir.write("data.csv", data_file("Cu,Pb,Site,", rows));
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> results = records(dir.read("resultsX.txt"));
    ASSERT_EQ(results.size(), 60u);
    std::vector<std::string> cu_file = records(dir.read("CuX.TXT"));
    std::vector<std::string> pb_file = records(dir.read("PbX.TXT"));
    ASSERT_EQ(cu_file.size(), 28u);
    ASSERT_EQ(pb_file.size(), 28u);
    // Cu's block starts at index 0 and Pb's at 30. Each slice stops after 28 records, before the
    // two closing ones that the own files do not have.
    EXPECT_EQ(std::vector<std::string>(results.begin(), results.begin() + 28), cu_file);
    EXPECT_EQ(std::vector<std::string>(results.begin() + 30, results.begin() + 58), pb_file);
    EXPECT_EQ(results[0], w("Στοιχείο") + "Cu" + std::string(16, ' '));
    EXPECT_EQ(results[30], w("Στοιχείο") + "Pb" + std::string(16, ' '));
    // Pb is 7 everywhere: no spread, so every share divides zero by zero.
    EXPECT_EQ(results[39], w("% της ολικής διασποράς") + Q + field("NaN") + Q + field("NaN") + Q +
                               field("NaN") + Q + field("NaN"));
    // The table is compared as raw bytes, line ends included. Its shares stand in fields of 9, so
    // NaN has six blanks before it, and there is no row for the measurement share.
    EXPECT_EQ(dir.read("PbP.DAT"), "\"Pb_RANOVA%\",\"Variance\"\r\n" + field("NaN", 9) +
                                       w(",\"Γεωχημική\"") + "\r\n" + field("NaN", 9) +
                                       w(",\"Δειγματοληπτική\"") + "\r\n" + field("NaN", 9) +
                                       w(",\"Αναλυτική\"") + "\r\n");
}

TEST(Reports, VariablesWithCoincidingFileNamesShareTheLaterBlock) {
    std::vector<std::vector<std::string>> rows;
    // The second variable is constant, so its block differs from the first in its figures as well
    // as its name, and the comparison below can tell which of the two the shared file holds.
    for (int n = 0; n < 12; ++n) rows.push_back({kThreeSiteValues[n], "5", std::to_string(n / 4)});
    ProgramFolder dir;
    dir.write("data.csv", data_file("Cu,C u,Site,", rows));
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> results = records(dir.read("resultsX.txt"));
    std::vector<std::string> own = records(dir.read("CuX.TXT"));
    // Both blocks stay in the common results file; only the file named after the variable is
    // shared, because the blank in "C u" does not go into the file name.
    ASSERT_EQ(results.size(), 60u);
    EXPECT_EQ(std::vector<std::string>(results.begin() + 30, results.begin() + 58), own);
    // Record 1 keeps the blank: three characters and 15 of padding make 18.
    EXPECT_EQ(results[30], w("Στοιχείο") + "C u" + std::string(15, ' '));
}

struct NameCase {
    const char* title;
    std::string header_name;
    std::string record1_name;   // the 18 characters of record 1
    std::string table_heading;  // record 1 of the percentage table
    std::string table_file;
    // GoogleTest finds PrintTo by argument-dependent lookup and shows the title for a failing case
    // instead of a dump of the object.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.title; }
};

class ReportNames : public ::testing::TestWithParam<NameCase> {};

// One header name takes three forms, each checked apart: record 1 keeps blanks and quotes, the
// table heading drops them, and the file name is built separately.
TEST_P(ReportNames, NameAppearsInRecordOneAndTheTableHeading) {
    const NameCase& c = GetParam();
    ProgramFolder dir;
    dir.write("data.csv", three_site_file(c.header_name));
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> results = records(dir.read("resultsX.txt"));
    ASSERT_EQ(results.size(), 30u);
    EXPECT_EQ(results[0], w("Στοιχείο") + c.record1_name);
    std::vector<std::string> table = records(dir.read(c.table_file));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], c.table_heading);
}

// The twenty-character name shows that the cuts differ. Record 1 stops after 18 characters, at
// "Z", and the heading is that text without blanks. The file name still has the "n" and loses only
// the blanks and the exclamation mark.
INSTANTIATE_TEST_SUITE_P(
    Names, ReportNames,
    ::testing::Values(
        NameCase{"quoted", "\"Cu\"", "\"Cu\"" + std::string(14, ' '), "\"Cu_RANOVA%\",\"Variance\"",
                 "CuP.DAT"},
        NameCase{"empty", "", std::string(18, ' '), "\"_RANOVA%\",\"Variance\"", "P.DAT"},
        NameCase{"blank inside", "Pb ppm", "Pb ppm" + std::string(12, ' '),
                 "\"Pbppm_RANOVA%\",\"Variance\"", "PbppmP.DAT"},
        NameCase{"twenty characters", "Concentration of Zn!", "Concentration of Z",
                 "\"ConcentrationofZ_RANOVA%\",\"Variance\"", "ConcentrationofZnP.DAT"}),
    [](const auto& p) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "blank
        // inside" becomes "blank_inside". Titles must stay distinct after this change, as
        // duplicate names are refused.
        std::string name;
        for (char ch : std::string(p.param.title))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

struct LevelCase {
    const char* title;
    std::string cf;
    std::string cl;
    std::string record3_tail;  // coverage factor field
    std::string level5;        // confidence level field
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.title; }
};

class CoverageAndLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CoverageAndLevel, FieldsShowTheAnswersAndKeepTheirWidths) {
    const LevelCase& c = GetParam();
    ProgramFolder dir;
    dir.write("data.csv", three_site_file());
    RunResult r = run_program(dir, answers("data.csv", c.cf, c.cl));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> block = records(dir.read("resultsX.txt"));
    ASSERT_EQ(block.size(), 30u);
    // A number too wide for its field is replaced by asterisks and does not push the rest along:
    // 100.00 needs six characters where five are given, and 10.00 needs five where four are given.
    // The record lengths therefore hold for each case.
    expect_lengths(block, 30);
    EXPECT_EQ(block[2], w("Συντελεστής κάλυψης") + Q + c.record3_tail);
    // The label takes 35 bytes in Windows-1253 and the level field 5.
    EXPECT_EQ(block[10].substr(0, 35 + 5), w("Διευρυμένη σχετική αβεβαιότητα στο ") + c.level5);
    expect_robust_texts(block, c.level5);
}

INSTANTIATE_TEST_SUITE_P(Answers, CoverageAndLevel,
                         ::testing::Values(LevelCase{"level_9_5", "1.96", "9.5", "1.96", " 9.50"},
                                           LevelCase{"level_100", "2", "100", "2.00", "*****"},
                                           LevelCase{"coverage_10", "10", "95", "****", "95.00"}),
                         [](const auto& p) { return std::string(p.param.title); });

TEST(Reports, ZeroAndNegativeValuesGiveNaNAndInfiniteLogFigures) {
    std::vector<std::vector<std::string>> rows;
    // The 0 opens the first site and the -2.10 the second. The logarithm of zero is minus
    // infinity, and a negative number has no real logarithm, which gives NaN.
    const char* v[12] = {"0",    "1.26", "1.35", "1.31", "-2.10", "2.02",
                         "1.94", "2.00", "0.95", "0.99", "1.05",  "1.01"};
    for (int n = 0; n < 12; ++n) rows.push_back({v[n], std::to_string(n / 4)});
    ProgramFolder dir;
    dir.write("data.csv", data_file("Cu,Site,", rows));
    RunResult r = run_program(dir, answers("data.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> block = records(dir.read("resultsX.txt"));
    ASSERT_EQ(block.size(), 30u);
    expect_lengths(block, 30);
    // The log standard deviations: analytical and measurement are NaN, the sampling one clamps
    // to 0, so its factor is exactly 1.
    EXPECT_EQ(block[11].substr(block[11].size() - 48),
              Q + field("1.000000") + Q + field("NaN") + Q + field("NaN"));
    std::vector<std::string> anovln = records(dir.read("ANOVLN.TXT"));
    ASSERT_EQ(anovln.size(), 4u);
    // The first column is 17 wide: 8 blanks and the 9 characters of "-Infinity", or 14 blanks and
    // "NaN".
    EXPECT_EQ(anovln[1].substr(0, 17), std::string(8, ' ') + "-Infinity");
    EXPECT_EQ(anovln[2].substr(0, 17), std::string(14, ' ') + "NaN");
}

// The example that the README's run command uses: three variables, the third of them the
// eight-site example.
TEST(Reports, ShippedExampleGivesThreeWholeBlocks) {
    std::ifstream in(std::string(VELDRIM_SOURCE_DIR) + "/examples/duplicates.csv",
                     std::ios::binary);
    // Stream buffer iterators copy the bytes unchanged, whitespace included, and the binary mode
    // above keeps the line ends as they are on disk.
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened also reads as empty, so a wrong source path is reported
    // here, before the program is run.
    ASSERT_FALSE(data.empty());
    ProgramFolder dir;
    dir.write("duplicates.csv", data);
    RunResult r = run_program(dir, answers("duplicates.csv"));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> results = records(dir.read("resultsX.txt"));
    ASSERT_EQ(results.size(), 90u);
    for (int block = 0; block < 3; ++block)
        expect_lengths(std::vector<std::string>(results.begin() + 30 * block,
                                                results.begin() + 30 * block + 30),
                       30);
    EXPECT_EQ(results[0], w("Στοιχείο") + "Cu (mg/kg)" + std::string(8, ' '));
    // The third block starts at index 60, so index 61 is its record 2, the number of sites.
    EXPECT_EQ(results[61], w("Αριθμός θέσεων με διπλά δείγματα") + Q + "   8");
    // Zn is the eight-site example.
    expect_eight_site_robust(std::vector<std::string>(results.begin() + 60, results.end()));
    // "Cu (mg/kg)" loses its blank, brackets and slash in the file names and becomes "Cumgkg".
    for (const char* name :
         {"CumgkgX.TXT", "CumgkgP.DAT", "PbX.TXT", "PbP.DAT", "ZnX.TXT", "ZnP.DAT"})
        EXPECT_TRUE(dir.exists(name)) << name;
}

}  // namespace
}  // namespace veldrim::test
