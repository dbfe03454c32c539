// The percentage table: its heading built from the name, and the 100 bytes of a table for Cu.

#include "report/percentage_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "anova/figures.hpp"
#include "records/stream.hpp"
#include "tests/support/temp_folder.hpp"

namespace veldrim::report {
namespace {

// A name as a fixed-width field: padded with blanks and without a terminating zero, so its length
// must come from sizeof.
struct Field {
    char chars[model::kShownNameLength];
};

Field field_of(const std::string& name) {
    Field f;
    // Blanks go in first, so a short name keeps a padded tail: "Cu" becomes two letters and 16
    // blanks. A name longer than the field is cut.
    std::memset(f.chars, ' ', sizeof f.chars);
    std::memcpy(f.chars, name.data(), std::min(name.size(), sizeof f.chars));
    return f;
}

std::string heading_of(const std::string& name) {
    HeadingText h;
    // The view points into a temporary Field that lives until the end of this statement; a view
    // kept longer would dangle.
    build_heading_text(std::string_view(field_of(name).chars, sizeof(Field::chars)), h);
    return {h.text, static_cast<std::size_t>(h.length)};
}

TEST(PercentageTable, HeadingKeepsEverythingButBlanksAndDoubleQuotes) {
    EXPECT_EQ(heading_of("Cu"), "\"Cu");
    EXPECT_EQ(heading_of("Pb ppm"), "\"Pbppm");
    // Both quotes of the name are dropped; the one in front is the heading's own opening quote.
    EXPECT_EQ(heading_of("\"Zn\""), "\"Zn");
    EXPECT_EQ(heading_of(""), "\"");
    EXPECT_EQ(heading_of("Concentration of Zn"), "\"ConcentrationofZ");  // 18 characters count
    // Of white space only the blank is dropped: the tab stays, as do the comma and a byte outside
    // ASCII.
    EXPECT_EQ(heading_of("Fe,\t\xC6"), "\"Fe,\t\xC6");
}

TEST(PercentageTable, CuTableIsExactlyTheseHundredBytes) {
    const test::TempFolder dir;
    const std::string path = (dir / "CuP.DAT").string();
    {
        records::Stream table;
        table.open(path);
        HeadingText heading;
        build_heading_text(std::string_view(field_of("Cu").chars, sizeof(Field::chars)), heading);
        write_percentage_table(table, heading, 50.0f, 30.0f, 20.0f);
        table.close();
    }
    const std::string bytes = test::read_bytes(path);
    const unsigned char expected[] = {
        0x22, 0x43, 0x75, 0x5F, 0x52, 0x41, 0x4E, 0x4F, 0x56, 0x41, 0x25, 0x22, 0x2C, 0x22, 0x56,
        0x61, 0x72, 0x69, 0x61, 0x6E, 0x63, 0x65, 0x22, 0x0D, 0x0A, 0x35, 0x30, 0x2E, 0x30, 0x30,
        0x30, 0x30, 0x30, 0x30, 0x2C, 0x22, 0xC3, 0xE5, 0xF9, 0xF7, 0xE7, 0xEC, 0xE9, 0xEA, 0xDE,
        0x22, 0x0D, 0x0A, 0x33, 0x30, 0x2E, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x2C, 0x22, 0xC4,
        0xE5, 0xE9, 0xE3, 0xEC, 0xE1, 0xF4, 0xEF, 0xEB, 0xE7, 0xF0, 0xF4, 0xE9, 0xEA, 0xDE, 0x22,
        0x0D, 0x0A, 0x32, 0x30, 0x2E, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x2C, 0x22, 0xC1, 0xED,
        0xE1, 0xEB, 0xF5, 0xF4, 0xE9, 0xEA, 0xDE, 0x22, 0x0D, 0x0A};
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    EXPECT_EQ(bytes.size(), 100u);
}

TEST(PercentageTable, ShareOfAHundredShowsAsterisksAndZeroSharesABlank) {
    const test::TempFolder dir;
    const std::string path = (dir / "P.DAT").string();
    {
        records::Stream table;
        table.open(path);
        HeadingText heading;
        build_heading_text(std::string_view(field_of("").chars, sizeof(Field::chars)), heading);
        // A plain ratio of 2 to 4 would be 50, which fits as 50.000000. A share of 100 needs ten
        // characters as 100.000000, one more than the column's nine, hence the asterisks.
        write_percentage_table(table, heading, anova::share_of(2.0f, 4.0f),
                               anova::share_of(0.0f, 4.0f), anova::share_of(0.0f, 4.0f));
        table.close();
    }
    const std::string bytes = test::read_bytes(path);
    EXPECT_EQ(bytes.substr(0, 23), "\"_RANOVA%\",\"Variance\"\r\n");
    // With an empty name the heading line is 23 bytes, CR LF included, so the first number starts
    // at offset 23. The first row takes 23 bytes too, which puts the second number at 46.
    EXPECT_EQ(bytes.substr(23, 9), "*********");
    EXPECT_EQ(bytes.substr(23 + 23, 9), " 0.000000");
}

}  // namespace
}  // namespace veldrim::report
