// The header line: its comma positions, the fields they cut out, and the count of the records
// behind it, each case from the bytes of a data file.

#include "intake/header.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "tests/support/scratch_dir.hpp"

namespace veldrim::intake {
namespace {

using namespace std::string_literals;

struct HeaderCase {
    const char* title;
    std::string file;
    std::vector<int> commas;          // 1-based positions
    std::vector<std::string> fields;  // every field up to the last comma; the last heads the codes
    int records;                      // behind the header
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.title; }
};

const std::string kLong(10499, 'x');  // a header of more than 10501 characters

const HeaderCase kHeaderCases[] = {
    {"four_commas", "Cu,Pb,Zn,Site,\n", {3, 6, 9, 14}, {"Cu", "Pb", "Zn", "Site"}, 0},
    // Without its last comma the third name heads the codes and Site is ignored.
    {"no_last_comma", "Cu,Pb,Zn,Site\n", {3, 6, 9}, {"Cu", "Pb", "Zn"}, 0},
    {"crlf_line_end",
     "Cu,Pb,Zn,Site,\r\n1 2 3 1\r\n",
     {3, 6, 9, 14},
     {"Cu", "Pb", "Zn", "Site"},
     1},
    {"no_line_end", "Cu,Site,", {3, 8}, {"Cu", "Site"}, 0},
    {"empty_names", ",,Cu,\n", {1, 2, 5}, {"", "", "Cu"}, 0},
    // Blanks, double quotes, TABs and bytes from 0x80 up belong to the names; a comma between
    // double quotes still separates.
    {"nothing_trimmed_or_unquoted",
     " \"Cu, Pb\" ,\tZn\xD6,Site,\n",
     {5, 11, 16, 21},
     {" \"Cu", " Pb\" ", "\tZn\xD6", "Site"},
     0},
    {"byte_order_mark",
     "\xEF\xBB\xBF"
     "Cu,Site,\n",
     {6, 11},
     {"\xEF\xBB\xBF"
      "Cu",
      "Site"},
     0},
    {"text_after_last_comma_ignored", "Cu,Site,anything else\n", {3, 8}, {"Cu", "Site"}, 0},
    // Commas behind position 10501 do not exist for the program, and neither does the rest of
    // the line: the next record is the first data line.
    {"commas_behind_10501", kLong + ",,a,b,\n1 1\n", {10500, 10501}, {kLong, ""}, 1},
    {"lone_cr_ends_the_header", "Cu,Site,\rPb,\r1 1\r", {3, 8}, {"Cu", "Site"}, 1},
};

class HeaderLineCases : public records::test_support::ScratchDir,
                        public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderLineCases, CommasFieldsAndRecordsBehind) {
    const HeaderCase& c = GetParam();
    records::Stream& data = stream_on("data.csv", c.file);
    HeaderLine counted_header;
    HeaderLine header;
    read_header_line(data, counted_header);
    const int variables = count_commas(counted_header) - 1;
    EXPECT_EQ(count_records(data), c.records);
    data.rewind();
    read_header_line(data, header);
    EXPECT_EQ(std::memcmp(counted_header, header, sizeof counted_header), 0);

    CommaPositions commas;
    const int found = find_commas(header, commas);
    ASSERT_EQ(found, static_cast<int>(c.commas.size()));
    EXPECT_EQ(found, variables + 1);
    EXPECT_EQ(std::vector<int>(commas, commas + found), c.commas);
    std::vector<std::string> fields;
    for (int j = 1; j <= found; ++j) fields.emplace_back(header_field(header, commas, j));
    EXPECT_EQ(fields, c.fields);

    // Behind the line's last character the header holds blanks.
    const std::size_t line = std::min(c.file.find_first_of("\r\n"), c.file.size());
    if (line < sizeof header) {
        EXPECT_EQ(std::string(header + line, sizeof header - line),
                  std::string(sizeof header - line, ' '));
    }
}

INSTANTIATE_TEST_SUITE_P(Header, HeaderLineCases, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& p) { return std::string(p.param.title); });

struct CountCase {
    const char* title;
    std::string behind;  // the bytes behind the header line "Cu,Site,\n"
    int records;
};

const std::string kEight = "1 1\n1 1\n1 1\n1 1\n2 2\n2 2\n2 2\n2 2\n";

const CountCase kCountCases[] = {
    {"eight_lines", kEight, 8},
    {"last_line_without_line_end", kEight.substr(0, kEight.size() - 1), 8},
    {"one_more_empty_line", kEight + "\n", 9},
    {"empty_and_blank_lines_count", "1 1\n\n   \n1 1\n", 4},
    {"header_only", "", 0},
    {"crlf_lines", "1 1\r\n2 2\r\n", 2},
    // A lone CR ends a record only as its first character; elsewhere it is skipped with the
    // rest of its record.
    {"lone_cr_first", "\r1 1\n2 2\n", 3},
    {"lone_cr_inside", "1 1\r2 2\r3 3\n4 4\n", 2},
    {"lone_cr_at_the_end", "1 1\n\r", 2},
};

class RecordCountCases : public records::test_support::ScratchDir,
                         public ::testing::WithParamInterface<CountCase> {};

TEST_P(RecordCountCases, CountsTheRecordsBehindTheHeader) {
    const CountCase& c = GetParam();
    records::Stream& data = stream_on("data.csv", "Cu,Site,\n" + c.behind);
    HeaderLine header;
    read_header_line(data, header);
    EXPECT_EQ(count_records(data), c.records);
}

INSTANTIATE_TEST_SUITE_P(Header, RecordCountCases, ::testing::ValuesIn(kCountCases),
                         [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace veldrim::intake
