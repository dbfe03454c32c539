#include "records/fields.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/float_bits.hpp"

namespace veldrim::records {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using veldrim::test::from_bits;

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
std::string stars(int n) {
    return std::string(static_cast<std::size_t>(n), '*');
}

// Runs a field writer into a guarded buffer: it must write exactly `width` bytes and nothing
// beyond them.
template <typename Put>
std::string written(Put put, int width) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    char* end = put(buf);
    EXPECT_EQ(end - buf, width);
    for (std::size_t i = static_cast<std::size_t>(width); i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], '#') << "byte " << i << " written past the field";
    return std::string(buf, static_cast<std::size_t>(width));
}

// --- integer field -------------------------------------------------------------------------

TEST(IntegerField, RightAlignedInFourOrAsterisks) {
    const struct {
        int value;
        const char* field;
    } cases[] = {
        {7, "   7"},     {2000, "2000"},    {0, "   0"},       {-1, "  -1"},
        {-999, "-999"},  {9999, "9999"},    {12345, "****"},   {-1234, "****"},
        {10000, "****"}, {INT_MAX, "****"}, {INT_MIN, "****"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written([&](char* p) { return put_int4(p, c.value); }, 4), c.field)
            << "value " << c.value;
    }
}

// --- fixed-point field -----------------------------------------------------------------------

struct FixedCase {
    float value;
    int w, d;
    std::string field;
};

class FixedPointField : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedPointField, WritesExactlyTheField) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(written([&](char* p) { return put_fixed(p, c.value, c.w, c.d); }, c.w), c.field)
        << "value " << c.value << " in " << c.w << "/" << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FixedPointField,
    ::testing::Values(
        FixedCase{0.5f, 9, 6, " 0.500000"}, FixedCase{-0.5f, 9, 6, "-0.500000"},
        FixedCase{0.0f, 9, 6, " 0.000000"}, FixedCase{-0.0f, 9, 6, "-0.000000"},
        FixedCase{-0.000000001f, 9, 6, "-0.000000"}, FixedCase{5.0f, 9, 6, " 5.000000"},
        FixedCase{50.0f, 9, 6, "50.000000"}, FixedCase{100.0f, 9, 6, stars(9)},
        FixedCase{-12.5f, 9, 6, stars(9)},
        FixedCase{0.0078125f, 9, 6, " 0.007812"},  // exactly half-way: to the even digit
        FixedCase{123.456f, 15, 6, blanks(5) + "123.456001"},
        FixedCase{1234567.0f, 15, 7, "1234567.0000000"}, FixedCase{12345678.0f, 15, 7, stars(15)},
        FixedCase{95.0f, 5, 2, "95.00"},
        FixedCase{99.995f, 5, 2, stars(5)},  // stored above the tie, so it rounds to 100.00
        FixedCase{2.0f, 4, 2, "2.00"}, FixedCase{0.5f, 4, 2, "0.50"},
        FixedCase{-0.5f, 4, 2, "-.50"},                                    // no room for the 0
        FixedCase{2.125f, 4, 2, "2.12"}, FixedCase{1.875f, 4, 2, "1.88"},  // ties to even
        FixedCase{2.675f, 4, 2, "2.67"},  // stored 2.67499995..., not a tie
        FixedCase{10.0f, 4, 2, "****"}));

// Rounding decides the length: a carry can add a digit before the point, or take the field
// over its width.
INSTANTIATE_TEST_SUITE_P(
    RoundingAndRoom, FixedPointField,
    ::testing::Values(FixedCase{-0.0f, 4, 2, "-.00"}, FixedCase{0.004f, 4, 2, "0.00"},
                      FixedCase{-0.004f, 4, 2, "-.00"}, FixedCase{0.9999f, 4, 2, "1.00"},
                      FixedCase{-0.9999f, 4, 2, "****"}, FixedCase{9.999f, 4, 2, "****"},
                      FixedCase{9.995f, 4, 2, "9.99"},  // stored 9.99499988...
                      FixedCase{-9.99f, 5, 2, "-9.99"}, FixedCase{0.0000005f, 9, 6, " 0.000000"},
                      FixedCase{1.0e30f, 15, 6, stars(15)},
                      FixedCase{from_bits(0x00000001), 15, 7, "      0.0000000"},
                      FixedCase{-from_bits(0x00000001), 15, 7, "     -0.0000000"}));

// NaN and the infinities as words; widths 8 and 9 are where the long words begin.
INSTANTIATE_TEST_SUITE_P(
    Words, FixedPointField,
    ::testing::Values(FixedCase{kNaN, 16, 7, blanks(13) + "NaN"},
                      FixedCase{kInf, 16, 7, blanks(8) + "Infinity"},
                      FixedCase{-kInf, 16, 7, blanks(7) + "-Infinity"},
                      FixedCase{kNaN, 15, 6, blanks(12) + "NaN"},
                      FixedCase{kInf, 15, 6, blanks(7) + "Infinity"},
                      FixedCase{-kInf, 15, 7, blanks(6) + "-Infinity"},
                      FixedCase{kNaN, 9, 6, blanks(6) + "NaN"}, FixedCase{kInf, 9, 6, " Infinity"},
                      FixedCase{-kInf, 9, 6, "-Infinity"}, FixedCase{kNaN, 8, 2, blanks(5) + "NaN"},
                      FixedCase{kInf, 8, 2, "Infinity"}, FixedCase{-kInf, 8, 2, blanks(4) + "-Inf"},
                      FixedCase{kNaN, 5, 2, "  NaN"}, FixedCase{kInf, 5, 2, "  Inf"},
                      FixedCase{-kInf, 5, 2, " -Inf"}, FixedCase{kNaN, 4, 2, " NaN"},
                      FixedCase{kInf, 4, 2, " Inf"}, FixedCase{-kInf, 4, 2, "-Inf"},
                      FixedCase{-kNaN, 9, 6, blanks(6) + "NaN"},  // a NaN's sign bit is never shown
                      FixedCase{-kNaN, 4, 2, " NaN"}));

// --- free-format real ----------------------------------------------------------------------

struct FreeRealCase {
    float value;
    int lead;  // blanks in front, the item's own blank included
    std::string body;
    int trail;
};

class FreeReal : public ::testing::TestWithParam<FreeRealCase> {};

TEST_P(FreeReal, TakesSeventeenCharactersWithItsBlank) {
    const FreeRealCase& c = GetParam();
    const std::string expected = blanks(c.lead) + c.body + blanks(c.trail);
    ASSERT_EQ(expected.size(), 17u) << "bad case";
    EXPECT_EQ(std::string(Record().free_real(c.value).view()), expected) << "value " << c.value;
    EXPECT_EQ(written([&](char* p) { return put_free_real(p, c.value); }, 16), expected.substr(1));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FreeReal,
    ::testing::Values(
        FreeRealCase{1.0f, 3, "1.00000000", 4}, FreeRealCase{0.1f, 2, "0.100000001", 4},
        FreeRealCase{123.456f, 3, "123.456001", 4}, FreeRealCase{1.0e9f, 3, "1.00000000E+09", 0},
        FreeRealCase{1.0e-5f, 3, "9.99999975E-06", 0}, FreeRealCase{-1.0f, 2, "-1.00000000", 4},
        FreeRealCase{-0.5f, 1, "-0.500000000", 4}, FreeRealCase{0.0f, 3, "0.00000000", 4},
        FreeRealCase{-0.0f, 2, "-0.00000000", 4}, FreeRealCase{999999936.0f, 3, "999999936.", 4},
        FreeRealCase{kInf, 9, "Infinity", 0}, FreeRealCase{-kInf, 8, "-Infinity", 0},
        FreeRealCase{kNaN, 14, "NaN", 0}, FreeRealCase{-kNaN, 14, "NaN", 0}));

// Where the fixed form gives way to the exponent form, where the count of whole digits changes,
// ties to even at the ninth digit, and the ends of the range.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, FreeReal,
    ::testing::Values(FreeRealCase{from_bits(0x3DCCCCCC), 3, "9.99999940E-02", 0},  // below 0.1
                      FreeRealCase{-0.1f, 1, "-0.100000001", 4},
                      FreeRealCase{0.99999994f, 2, "0.999999940", 4},
                      FreeRealCase{9.99999905f, 3, "9.99999905", 4},
                      FreeRealCase{10.0f, 3, "10.0000000", 4},
                      FreeRealCase{99999992.0f, 3, "99999992.0", 4},
                      FreeRealCase{100000000.0f, 3, "100000000.", 4},
                      FreeRealCase{-999999936.0f, 2, "-999999936.", 4},
                      FreeRealCase{-1.0e9f, 2, "-1.00000000E+09", 0},
                      FreeRealCase{0.1005859375f, 2, "0.100585938", 4},      // tie, odd digit
                      FreeRealCase{0.1025390625f, 2, "0.102539062", 4},      // tie, even digit
                      FreeRealCase{1.001953125f, 3, "1.00195312", 4},        // tie, even digit
                      FreeRealCase{0.01025390625f, 3, "1.02539062E-02", 0},  // tie, even digit
                      FreeRealCase{0.01123046875f, 3, "1.12304688E-02", 0},  // tie, odd digit
                      FreeRealCase{-1.0e10f, 2, "-1.00000000E+10", 0},
                      FreeRealCase{std::numeric_limits<float>::max(), 3, "3.40282347E+38", 0},
                      FreeRealCase{-std::numeric_limits<float>::min(), 2, "-1.17549435E-38", 0},
                      FreeRealCase{from_bits(0x00000001), 3, "1.40129846E-45", 0}));

// The nine-digit form by exact integer arithmetic beside the standard conversion: the same 16
// characters as std::to_chars with 9 - k decimals gives (k the whole digits of the stored
// magnitude), right-aligned in 12 and followed by 4 blanks, on a seeded sample of a million
// floats: random bits, the range of the fixed form in particular, floats of few significant bits
// (ties at the ninth digit among them), and the neighbours of the powers of ten and of the ends
// of the form. Outside the fixed form the exponent form is std::to_chars's own.
std::string standard_free_real(float v) {
    char digits[64];
    const float magnitude = std::fabs(v);
    if (std::isfinite(v) && magnitude >= 0.1f && magnitude < 1.0e9f) {
        int whole = 0;
        for (auto i = static_cast<std::uint32_t>(magnitude); i != 0; i /= 10) ++whole;
        auto r = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed,
                               9 - whole);
        std::string text;
        if (std::signbit(v)) text += '-';
        text.append(digits, r.ptr);
        if (whole == 9) text += '.';  // no decimals: the point stays
        return blanks(12 - static_cast<int>(text.size())) + text + blanks(4);
    }
    std::string out(16, ' ');
    put_free_real(out.data(), v);
    return out;
}

// Whether the exact decimal of v has a 5 right behind its ninth significant digit and nothing
// after it: a tie that the rounding must send to the even digit.
bool is_nine_digit_tie(float v) {
    char digits[256];
    auto r = std::to_chars(digits, digits + sizeof digits, std::fabs(v),
                           std::chars_format::scientific, 120);
    std::string s(digits, r.ptr);
    s.erase(1, 1);  // the point
    s.resize(s.find('e'));
    return s[9] == '5' && s.find_first_not_of('0', 10) == std::string::npos;
}

TEST(FreeReal, NineDigitFormAgreesWithTheStandardConversion) {
    std::mt19937 rng(20261229);
    std::vector<float> sample;
    for (int i = 0; i < 400000; ++i) sample.push_back(from_bits(static_cast<std::uint32_t>(rng())));
    for (int i = 0; i < 300000; ++i) {  // exponents of 0.1 up to 1e9, either sign
        std::uint32_t b = (123u + static_cast<std::uint32_t>(rng() % 35u)) << 23;
        sample.push_back(from_bits(b | (static_cast<std::uint32_t>(rng()) & 0x807FFFFFu)));
    }
    for (int i = 0; i < 250000; ++i)  // few significant bits
        sample.push_back(
            std::ldexp(static_cast<float>(1 + rng() % 4096u),
                       -static_cast<int>(rng() % 36u) + static_cast<int>(rng() % 20u)));
    float power = 1.0e-2f;
    for (int k = -2; k <= 10; ++k, power *= 10.0f) {
        for (float edge : {power, 0.1f, 1.0e9f}) {
            float up = edge;
            float down = edge;
            for (int step = 0; step < 2000; ++step) {
                sample.push_back(up);
                sample.push_back(-down);
                up = std::nextafter(up, kInf);
                down = std::nextafter(down, 0.0f);
            }
        }
    }
    ASSERT_GE(sample.size(), 1000000u);
    int mismatches = 0;
    int ties = 0;
    for (float v : sample) {
        const float magnitude = std::fabs(v);
        if (magnitude >= 0.1f && magnitude < 1.0e9f && is_nine_digit_tie(v)) ++ties;
        std::string got(16, ' ');
        put_free_real(got.data(), v);
        const std::string expected = standard_free_real(v);
        if (got != expected && ++mismatches <= 10)
            ADD_FAILURE() << v << ": \"" << got << "\", the standard conversion \"" << expected
                          << '"';
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(ties, 10000);  // the sample holds the hard cases it is meant to
}

// --- whole records -------------------------------------------------------------------------

TEST(FreeFormatRecord, FourValuesMakeSixtyEightCharacters) {
    Record r;
    r.free_real(1.0f).free_real(0.1f).free_real(123.456f).free_real(1.0e9f);
    EXPECT_EQ(std::string(r.view()), blanks(3) + "1.00000000" + blanks(6) + "0.100000001" +
                                         blanks(7) + "123.456001" + blanks(7) + "1.00000000E+09");
    EXPECT_EQ(r.size(), 68u);
}

TEST(FreeFormatRecord, TextItemsStandAsTheyAreBehindOneBlank) {
    EXPECT_EQ(Record().view(), "");  // no item: nothing but the record end
    EXPECT_EQ(std::string(Record().free_text(blanks(11)).view()), blanks(12));
    EXPECT_EQ(std::string(Record().free_text("A,\"b\"").free_real(2.0f).free_text("").view()),
              " A,\"b\"   2.00000000     ");
}

TEST(FixedLayoutRecord, FieldsFollowEachOtherWithoutSeparators) {
    Record r;
    r.text("N=")
        .int4(7)
        .text("|")
        .fixed(-0.5f, 4, 2)
        .fixed(kNaN, 5, 2)
        .int4(12345)
        .text("\xC1\xE2");
    EXPECT_EQ(std::string(r.view()), "N=   7|-.50  NaN****\xC1\xE2");
    EXPECT_EQ(r.size(), 22u);
    r.clear();
    EXPECT_EQ(std::string(r.text("x").fixed(1.875f, 9, 6).view()), "x 1.875000");
}

}  // namespace
}  // namespace veldrim::records
