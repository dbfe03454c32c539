/*
 * Checks how numbers and text are read back out of records, from a single item of text up to whole
 * files. A table of accepted and rejected texts comes first, then a large seeded sample held
 * against std::from_chars, then reads through streams that the ScratchDir fixture provides. Stream
 * tests look at two things: the values delivered, and where the stream stands afterwards, which
 * they find by reading the next record, because a right value with the stream in the wrong place
 * would spoil the following read. Reads that must fail run in a child process, since they end the
 * program. The round trip at the end joins the writer, Record::free_real, to parse_number and
 * read_free.
 */
#include "records/free_read.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "records/fields.hpp"
#include "records/stream.hpp"
#include "tests/support/float_bits.hpp"
#include "tests/support/run_end.hpp"
#include "tests/support/scratch_dir.hpp"

namespace veldrim::records {
namespace {

using namespace std::string_literals;
using test_support::ScratchDir;

// The three empty fixtures add nothing to ScratchDir. They give the TEST_F groups their names and
// let the tests reach stream_on and open.
class FreeReadFile : public ScratchDir {};
class FixedReadFile : public ScratchDir {};
class RoundTripFile : public ScratchDir {};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Put into the variables before a read. No input below contains -99, so a variable that still
// holds it was not touched by the read.
constexpr float kUnset = -99.0f;

using veldrim::test::bits;
using veldrim::test::from_bits;
using veldrim::test::hex;
using veldrim::test::same_value;

// What the next fixed-length read of 4 gives, or "EOF" when no record is left.
std::string next_record(Stream& s) {
    // The buffer has no terminator, so the string is built with its length. A shorter record comes
    // back padded to four characters, as in "5 6 ", so even a record reading EOF would give "EOF "
    // and not be taken for the end.
    char buf[4];
    if (!read_fixed_or_end(s, buf, 4)) return "EOF";
    return std::string(buf, 4);
}

// The text must hold at least one character that is not a blank: with blanks alone both searches
// give npos and substr throws. Callers pass a record holding one written number, which meets this.
std::string trimmed(std::string_view s) {
    std::size_t first = s.find_first_not_of(' ');
    std::size_t last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// --- the number grammar --------------------------------------------------------------------

TEST(ParseNumber, AcceptsTheGrammarAndConvertsToTheNearestFloat) {
    // Moves the point far from the first digit that counts. "0.", sixty zeros and "1e102" is 1e-61
    // times 1e102, so 1e41 and an infinity; with e10 it is 1e-51 and a zero; with e62 it is
    // exactly 10.
    const std::string zeros60(60, '0');
    // The rows on ties can be worked by hand. Above 2^24 = 16777216 floats lie 2 apart, so
    // 16777217 is half-way and goes to 16777216, whose last bit is even, while 16777219 goes up to
    // 16777220. A further 1 eighteen places behind the point breaks the first tie and gives
    // 16777218.
    const struct {
        std::string text;
        float value;
    } cases[] = {
        // exponent letters in either case, and the bare signed exponent
        {"1.5D2", 150.0f},
        {"1.5d2", 150.0f},
        {"1.5E2", 150.0f},
        {"1.5e2", 150.0f},
        {"1.5Q2", 150.0f},
        {"1.5q2", 150.0f},
        {"1.5-3", 0.0015f},
        {"1.5+3", 1500.0f},
        {"1.5e+3", 1500.0f},
        {"1.5E-3", 0.0015f},
        {"1.5D-3", 0.0015f},
        {"2q-1", 0.2f},
        // signs and the place of the point
        {"+7", 7.0f},
        {"-7", -7.0f},
        {"7.", 7.0f},
        {".5", 0.5f},
        {"-.5e1", -5.0f},
        {"007", 7.0f},
        {"1e0", 1.0f},
        {"0.1", 0.1f},
        {"0", 0.0f},
        {"+0.", 0.0f},
        {"-0", -0.0f},
        {"-0.0e-999", -0.0f},
        // nearest, ties to the even last bit; a digit far behind a tie still counts
        {"16777217", 16777216.0f},
        {"16777219", 16777220.0f},
        {"16777217.000000000000000001", 16777218.0f},
        {"1.000000059604644775390625", 1.0f},
        {"1.0000000596046447753906251", from_bits(0x3F800001)},  // not via a tie in double
        {"1.000000178813934326171875", from_bits(0x3F800002)},
        // the top of the range
        {"3.40282356e38", std::numeric_limits<float>::max()},
        {"3.40282357e38", kInf},
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"1e999999999999", kInf},
        {"-1e999999999999", -kInf},
        {"1e4294967300", kInf},
        // the bottom: subnormals, and zero of the number's sign below half the least one
        {"1e-4294967300", 0.0f},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1e-40", from_bits(0x000116C2)},
        {"1.4e-45", from_bits(0x00000001)},
        {"-1.4e-45", from_bits(0x80000001)},
        {"1.17549435e-38", std::numeric_limits<float>::min()},
        {"1.1754942e-38", from_bits(0x007FFFFF)},
        {"7."
         "00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094"
         "181060791015625e-46",
         0.0f},  // exactly half the least subnormal
        {"2."
         "10194769648722560638559437493487419692039291281477365763560242583468662402879090222995728"
         "2543182373046875e-45",
         from_bits(0x00000002)},  // three halves of it
        // long mantissas: where the point stands decides between infinity and zero
        {"0." + zeros60 + "1e102", kInf},
        {"0." + zeros60 + "1e10", 0.0f},
        {"-0." + zeros60 + "5e100", -kInf},
        {std::string(60, '1') + "e-20", kInf},
        {"0000000001e39", kInf},
        {"0000.0001e-42", 0.0f},
        {"0." + zeros60 + "1e62", 10.0f},
        {"1" + zeros60 + "e-61", 0.1f},
        // the words, any case, either sign
        {"inf", kInf},
        {"INF", kInf},
        {"+Inf", kInf},
        {"-inf", -kInf},
        {"Infinity", kInf},
        {"-INFINITY", -kInf},
        {"iNfInItY", kInf},
        {"NaN", kNaN},
        {"nan", kNaN},
        {"-nan", kNaN},
        {"+NAN", kNaN},
        {"NaN()", kNaN},
        {"nan(123)", kNaN},
        {"NAN(abc_1)", kNaN},
    };
    for (const auto& c : cases) {
        std::optional<float> v = parse_number(c.text);
        // Must stop the test here, because the next line dereferences the optional. The comparison
        // there cannot be a plain ==, since NaN is unequal to itself and 0.0f equals -0.0f.
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_TRUE(same_value(*v, c.value)) << '"' << c.text << '"';
    }
}

TEST(ParseNumber, RejectsWhatIsNoNumber) {
    // The whole text has to be one number. Blanks and tabs at either end are refused, so a caller
    // must cut the item out first, as trimmed does in these tests. Separators and the repeat form
    // 1*2 are refused as well: they belong to read_free and not to the number grammar.
    const char* cases[] = {
        "",      "+",      "-",       ".",   "+.",    "..5",       "1.2.3", "1e",   "1E+",   "1d-",
        "1.5-",  "1.5--3", "1.5e+-3", "e5",  "E",     "1x",        "1f",    "0x10", "1e5.5", "++1",
        "+-1",   "--inf",  "abc",     "in",  "infin", "infinityy", "inf5",  "5inf", "nanx",  "nan(",
        "nan(1", "nan)(",  "1_000",   "1 2", "1,0",   "1*2",       "1e 5",  " 1",   "1 ",    "1\t",
    };
    for (const char* text : cases)
        EXPECT_FALSE(parse_number(text).has_value()) << '"' << text << '"';
}

// The exact double operation beside the standard conversion: both must give the same float for
// every text the standard conversion takes. A seeded sample of a million texts: shortest and
// long digit strings of random floats in fixed and exponent form, the nine-digit form, short
// decimals (where the double operation does the work), exact midpoints between neighbouring
// floats and the doubles next to them, and the ends of the range.
std::vector<std::string> conversion_sample() {
    // With a fixed seed a mismatch comes back on the next run. The counts add up as 7 texts for
    // each of 100000 floats, 2 for each of 100000 midpoints, 300000 short decimals and 21 texts at
    // the ends of the range, 1200021 in all.
    std::mt19937 rng(20261229);
    std::vector<std::string> texts;
    // The type of the value decides the digits, as the shortest form of a float is not that of the
    // same value as a double. std::to_chars writes no terminator, so the text ends at r.ptr. The
    // longest texts here have 121 digits plus sign, point and exponent, well within the buffer.
    auto add = [&texts](auto value, auto... format) {
        char buf[512];
        auto r = std::to_chars(buf, buf + sizeof buf, value, format...);
        texts.emplace_back(buf, r.ptr);
    };
    // Patterns with all exponent bits set are infinities or NaN. They are drawn again, because the
    // midpoint to the next float needs a finite start.
    auto random_float = [&rng] {
        float f;
        do {
            f = from_bits(static_cast<std::uint32_t>(rng()));
        } while (!std::isfinite(f));
        return f;
    };
    for (int i = 0; i < 100000; ++i) {
        const float f = random_float();
        add(f);  // shortest
        // The precision counts digits behind the point, so 0 to 11 here means 1 to 12 significant
        // digits. For the general form on the next line it counts significant digits, from 1 to
        // 30.
        add(f, std::chars_format::scientific, static_cast<int>(rng() % 12));
        add(f, std::chars_format::general, static_cast<int>(1 + rng() % 30));
        Record r;
        r.free_real(f);
        texts.push_back(trimmed(r.view()));
        // Midpoint to the next float up, exact in double, and the doubles either side of it.
        const double mid =
            (static_cast<double>(f) + static_cast<double>(std::nextafter(f, kInf))) / 2.0;
        // A midpoint between two finite floats is a multiple of 2^-150 and has at most 113
        // significant digits, so 120 decimals write it exactly. With fewer digits the text could
        // fall to one side and would no longer test the tie.
        add(mid, std::chars_format::scientific, 120);
        add(std::nextafter(mid, 0.0), std::chars_format::scientific, 120);
        add(std::nextafter(mid, 1e300), std::chars_format::scientific, 120);
    }
    // Midpoints in the decades the work files use, cut to 15 and 14 significant digits: the
    // double operation lands on a midpoint now and then without the text being one.
    for (int i = 0; i < 100000; ++i) {
        // Biased exponents 100 to 159 stand for magnitudes from 2^-27 to just below 2^33, about
        // 7.5e-9 to 8.6e9. The sign bit stays clear, so this group is positive.
        const std::uint32_t exponent = 100u + static_cast<std::uint32_t>(rng() % 60u);
        const float f = from_bits(exponent << 23 | (static_cast<std::uint32_t>(rng()) & 0x7FFFFFu));
        const double mid =
            (static_cast<double>(f) + static_cast<double>(std::nextafter(f, kInf))) / 2.0;
        // Fourteen digits behind the point make fifteen significant ones. The cut moves the text
        // off the true midpoint, while the double nearest to it may still be one; rounding that
        // double again would then go wrong.
        add(mid, std::chars_format::scientific, 14);
        add(mid, std::chars_format::scientific, 13);
    }
    // Short decimals: up to 15 digits, the point anywhere, exponents of either sign.
    for (int i = 0; i < 300000; ++i) {
        // The product reaches nearly 10^15, so it needs the 64-bit literals. At most 15 digits
        // stay below 2^53, which means that the digits taken as an integer are exact in a double.
        std::string digits =
            std::to_string(rng() % 1000000000ull * 1000000ull + rng() % 1000000ull);
        // Cuts the number to a length of 1 to 15, or fills it with sevens when fewer digits were
        // drawn: 123 at length 5 becomes 12377.
        digits.resize(1 + rng() % 15, '7');
        // The extra 1 lets the point stand behind the last digit too, so forms like ".123" and
        // "123." both occur.
        const std::size_t point = rng() % (digits.size() + 1);
        std::string text;
        if (rng() % 2 != 0) text += '-';
        text.append(digits, 0, point).append(".").append(digits, point);
        if (rng() % 2 != 0) {
            text += 'e';
            // The cast comes before the subtraction because rng() is unsigned and would wrap below
            // zero. The exponent runs from -30 to 30, enough with 15 whole digits to pass the
            // largest float and reach the infinity check.
            text += std::to_string(static_cast<int>(rng() % 61) - 30);
        }
        texts.push_back(text);
    }
    // Halfway and beyond at the ends of the range, subnormals included.
    for (float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                    from_bits(0x00000001), from_bits(0x007FFFFF), 0.1f, 1.0e9f, 999999936.0f}) {
        // Each edge value is written as it is, halved and half as large again. Half the least
        // subnormal is an exact tie that goes to zero, and one and a half times the largest float
        // lies beyond the range.
        add(f, std::chars_format::scientific, 120);
        add(static_cast<double>(f) / 2.0, std::chars_format::scientific, 120);
        add(static_cast<double>(f) * 1.5, std::chars_format::scientific, 120);
    }
    return texts;
}

TEST(ParseNumber, AgreesWithTheStandardConversion) {
    const std::vector<std::string> texts = conversion_sample();
    ASSERT_GE(texts.size(), 1000000u);
    int mismatches = 0;
    int on_midpoint = 0;  // the nearest double lies on a midpoint between two floats
    for (const std::string& text : texts) {
        double nearest_double = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), nearest_double);
        // A double has 52 fraction bits and a float 23, so the mask covers the 29 bits that a
        // conversion drops. Only the highest of them set means exactly half a step: 16777217 is
        // 2^24 + 1, and its last 1 lands on that bit. Subnormal floats drop more bits, which is
        // why isnormal shuts them out.
        if (std::isnormal(static_cast<float>(nearest_double)) &&
            (std::bit_cast<std::uint64_t>(nearest_double) & 0x1FFFFFFFu) == 0x10000000u)
            ++on_midpoint;
        // std::from_chars leaves this variable alone when the value is out of range, so the 0 it
        // starts with is no result then. That case is judged by the error code, the kind of value
        // and the sign.
        float expected = 0.0f;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<float> got = parse_number(text);
        bool ok = got.has_value();
        if (ok && r.ec == std::errc()) {
            // The standard conversion may stop early and still succeed on the front of a text, so
            // its end pointer is checked as well. Comparing bits also tells the two zeros apart.
            ok = r.ptr == text.data() + text.size() && bits(*got) == bits(expected);
        } else if (ok) {
            // Beyond the range: an infinity or a zero, of the number's sign.
            ok = r.ec == std::errc::result_out_of_range && (std::isinf(*got) || *got == 0.0f) &&
                 std::signbit(*got) == (text[0] == '-');
        }
        // The increment stands before the limit, so every mismatch is counted while ten at most
        // are printed.
        if (!ok && ++mismatches <= 10)
            ADD_FAILURE() << '"' << text << "\" gives " << (got ? hex(*got) : "nothing")
                          << ", the standard conversion " << hex(expected);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(on_midpoint, 1000);  // the sample holds the hard cases it is meant to
}

// --- free-format reads that succeed ----------------------------------------------------------

struct FreeCase {
    // Also serves as the test's name, so it may hold letters and digits but no blanks or
    // punctuation.
    const char* name;
    std::string input;
    int n;
    std::array<std::optional<float>, 4> want;  // none: the variable keeps its value
    // Counts values passed over as well as values stored: "1,,3,4" stores three and deals with
    // four. After "5/" it is 1, because the slash ends the read before the others are reached.
    int dealt;
    bool slash;
    // True when nothing but blank space and at most one separator follows the last item needed: "
    // , \t" is clean, ",," or a surplus value is not. It is not compared in the rows that end by a
    // slash.
    bool tail_clean;
    // As next_record returns it: four characters at most, blank-padded, or EOF.
    const char* next;  // the record the stream stands at afterwards
    // Set when a repeat count goes past the values still wanted. In "2*7,3*" for four variables, 2
    // + 3 is one too many.
    bool repeat_beyond = false;
};

// Lets GoogleTest name the case in its messages; without it the parameter would be printed as raw
// bytes.
std::ostream& operator<<(std::ostream& o, const FreeCase& c) {
    return o << c.name;
}

class FreeRead : public ScratchDir, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeRead, AssignsInOrderAndConsumesWholeRecords) {
    const FreeCase& c = GetParam();
    Stream& s = stream_on("in.txt", c.input);
    // Four variables whatever c.n is, and the loop below checks all four. A read for one value
    // that stores into a second is therefore caught.
    float values[4] = {kUnset, kUnset, kUnset, kUnset};
    bool assigned[4] = {false, false, false, false};
    FreeReadOutcome out = read_free(s, c.n, values, assigned);
    for (int i = 0; i < 4; ++i) {
        const auto& want = c.want[static_cast<std::size_t>(i)];
        EXPECT_EQ(assigned[i], want.has_value()) << "variable " << i;
        EXPECT_TRUE(same_value(values[i], want.value_or(kUnset))) << "variable " << i;
    }
    EXPECT_EQ(out.values_dealt_with, c.dealt);
    EXPECT_EQ(out.slash, c.slash);
    // After a slash the rest of the record is skipped, so no demand is made on tail_clean there.
    if (!c.slash) {
        EXPECT_EQ(out.tail_clean, c.tail_clean);
    }
    EXPECT_EQ(out.repeat_beyond, c.repeat_beyond);
    // Shows that the read took whole records: "7 8 9" read for one value must leave the stream at
    // NEXT and not at 8.
    EXPECT_EQ(next_record(s), c.next);
}

// Keeps the tables readable: in a want list it marks a variable that the read must leave alone.
constexpr std::nullopt_t _ = std::nullopt;

// Two rules are easy to break here. A comma next to a record end is one separator, so "1," and
// then "2,3,4" gives four values, but a comma opening the whole read has no value before it and
// makes a null. Repeat counts must not wrap: 4294967297 is 2^32 + 1 and would become 1 in 32 bits,
// leaving three variables unfilled.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeRead,
    ::testing::Values(
        FreeCase{"ValuesFromTwoRecords",
                 "1,2\r\n3 4 5\r\nNEXT\r\n",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 false,
                 "NEXT"},
        FreeCase{"ShortRecordsOneValueEach",
                 "1\n2\r\n3\n4\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"NullBetweenTwoCommas", "1,,3,4\r\nNEXT", 4, {1, _, 3, 4}, 4, false, true, "NEXT"},
        FreeCase{"NullBetweenCommasWithBlanks",
                 "1, \t,3,4\r\nNEXT",
                 4,
                 {1, _, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"RepeatedValueAndRepeatedNull",
                 "2*7,3*\r\nNEXT",
                 4,
                 {7, 7, _, _},
                 4,
                 false,
                 true,
                 "NEXT",
                 true},
        FreeCase{
            "RepeatedNullThenSeparator", "2*,5,6\r\nNEXT", 4, {_, _, 5, 6}, 4, false, true, "NEXT"},
        FreeCase{
            "RepeatedValue", "3*1.5 9\r\nNEXT", 4, {1.5f, 1.5f, 1.5f, 9}, 4, false, true, "NEXT"},
        FreeCase{
            "RepeatOfTheOneValueWanted", "1*2\r\nNEXT", 1, {2, _, _, _}, 1, false, true, "NEXT"},
        FreeCase{"RepeatOfTwoWhereOneIsWanted",
                 "2*5\r\nNEXT",
                 1,
                 {5, _, _, _},
                 1,
                 false,
                 true,
                 "NEXT",
                 true},
        FreeCase{"RepeatFarBeyondTheValuesWanted",
                 "1000000000*5 6\r\nNEXT",
                 4,
                 {5, 5, 5, 5},
                 4,
                 false,
                 false,
                 "NEXT",
                 true},
        FreeCase{"RepeatBeyondAnyInteger",
                 "99999999999999999999*5\r\nNEXT",
                 4,
                 {5, 5, 5, 5},
                 4,
                 false,
                 true,
                 "NEXT",
                 true},
        FreeCase{"RepeatPastTwoToThe32",
                 "4294967297*5\r\nNEXT",
                 4,
                 {5, 5, 5, 5},
                 4,
                 false,
                 true,
                 "NEXT",
                 true},
        FreeCase{"RepeatedNullsOnly", "9*\r\nNEXT", 4, {_, _, _, _}, 4, false, true, "NEXT", true},
        FreeCase{"SlashAfterOneValue", "5/\r\nNEXT", 4, {5, _, _, _}, 1, true, true, "NEXT"},
        FreeCase{"SlashSkipsTheRestOfItsRecord",
                 "1 2 / 3 4\r\n5 6\r\n",
                 4,
                 {1, 2, _, _},
                 2,
                 true,
                 true,
                 "5 6 "},
        FreeCase{
            "SlashRightBehindANumber", "1.5/9\r\nNEXT", 4, {1.5f, _, _, _}, 1, true, true, "NEXT"},
        FreeCase{"SlashFirst", " /\r\nNEXT", 4, {_, _, _, _}, 0, true, true, "NEXT"},
        FreeCase{"Semicolons", "1;2;3;4\r\nNEXT", 4, {1, 2, 3, 4}, 4, false, true, "NEXT"},
        FreeCase{"TabLoneCrAndBlank", "1\t2\r3 4\r\nNEXT", 4, {1, 2, 3, 4}, 4, false, true, "NEXT"},
        FreeCase{"SeparatorsWithBlankSpaceAround",
                 "1 , 2 ;3\t,\t4\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{
            "CommaAtTheStartOfTheRead", ",2,3,4\r\nNEXT", 4, {_, 2, 3, 4}, 4, false, true, "NEXT"},
        FreeCase{"SemicolonAfterBlanksAtTheStart",
                 "  ;2 3 4\r\nNEXT",
                 4,
                 {_, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"CommaEndingARecordIsOneSeparator",
                 "1,\r\n2,3,4\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"CommaStartingALaterRecordIsOneSeparator",
                 "1\r\n ,2,3,4\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"EmptyAndBlankRecordsPassedOver",
                 "\r\n \t \r\n\n\r\r\n1 2 3 4\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"LoneCrBeforeTheRecordEnd",
                 "1 2 3 4\r\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"CommaAndBlanksAfterTheLastValue",
                 "1 2 3 4 , \t\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 true,
                 "NEXT"},
        FreeCase{"TwoCommasAfterTheLastValue",
                 "1 2 3 4,,\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 false,
                 "NEXT"},
        FreeCase{"SurplusValuesIgnored",
                 "1 2 3 4 5 6\r\nNEXT",
                 4,
                 {1, 2, 3, 4},
                 4,
                 false,
                 false,
                 "NEXT"},
        FreeCase{"LastValueAtTheEndOfTheFile", "1;2;3;4", 4, {1, 2, 3, 4}, 4, false, true, "EOF"},
        FreeCase{"OneValueOfMany", "7 8 9\r\nNEXT", 1, {7, _, _, _}, 1, false, false, "NEXT"},
        FreeCase{"Words",
                 "-Infinity inf NaN nan(x)\r\n",
                 4,
                 {-kInf, kInf, kNaN, kNaN},
                 4,
                 false,
                 true,
                 "EOF"},
        FreeCase{"ExponentForms",
                 "1.5D2 1.5-3 2q1 -3E+1\r\n",
                 4,
                 {150, 0.0015f, 20, -30},
                 4,
                 false,
                 true,
                 "EOF"},
        FreeCase{"ZeroOfEitherSign",
                 "-0 0 -0.0E-50 1E-50\r\n",
                 4,
                 {-0.0f, 0, -0.0f, 0},
                 4,
                 false,
                 true,
                 "EOF"}),
    [](const ::testing::TestParamInfo<FreeCase>& p) { return std::string(p.param.name); });

// A record of blank space alone does not end a read that still needs its value.
TEST_F(FreeReadFile, WaitsPastEmptyLinesForItsValue) {
    // The first read passes three records without a value, takes 2.5 and drops the 7 with its
    // record. The second read therefore starts at the 3; had the 7 been kept, it would be returned
    // instead.
    Stream& s = stream_on("in.txt", "\r\n\r\n  \r\n2.5 7\r\n3\r\n");
    float v = kUnset;
    bool assigned = false;
    read_free(s, 1, &v, &assigned);
    EXPECT_EQ(v, 2.5f);
    read_free(s, 1, &v, &assigned);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(next_record(s), "EOF");
}

// A number has no length limit: digits far behind the first ones still decide the rounding.
TEST_F(FreeReadFile, NumbersOfAnyLengthAreRead) {
    const std::string just_above_one = "1." + std::string(5000, '0') + "1";
    // Six thousand nines are just under 10^6000, so with e-5990 the value is just under 1e10 and
    // rounds to it. A conversion that looked at the exponent alone, or at the first digits alone,
    // would end far away from that.
    const std::string long_mantissa_big = std::string(6000, '9') + "e-5990";
    EXPECT_EQ(parse_number(just_above_one), 1.0f);
    EXPECT_EQ(parse_number("+" + just_above_one), 1.0f);
    EXPECT_EQ(parse_number(long_mantissa_big), 1.0e10f);
    // The same number with a D exponent, this time through a stream, so that the item also has to
    // be collected from the file at full length.
    std::string long_with_d = std::string(6000, '9') + "D-5990";
    Stream& s = stream_on("in.txt", just_above_one + "," + long_with_d + "\r\n");
    float values[2] = {kUnset, kUnset};
    bool assigned[2] = {};
    read_free(s, 2, values, assigned);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 1.0e10f);
}

// A repeat count far beyond the values wanted fills those values and nothing behind them, and
// each read ends with its own record.
TEST_F(FreeReadFile, HugeRepeatCountsFillOnlyTheValuesWanted) {
    std::string input;
    for (int i = 0; i < 20; ++i)
        input.append("1000000000*").append(std::to_string(i)).append("\r\n");
    Stream& s = stream_on("in.txt", input);
    for (int i = 0; i < 20; ++i) {
        // The read gets the four middle elements, and the outer two stand guard. A fill that
        // trusted the count of 1000000000 would overwrite values[5] first.
        float values[6] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
        bool assigned[6] = {};
        // Each read must return its own line's number. If leftover repeats were carried into the
        // next read, the second would give 0 again instead of 1.
        FreeReadOutcome o = read_free(s, 4, values + 1, assigned + 1);
        ASSERT_EQ(o.values_dealt_with, 4);
        for (int k = 1; k <= 4; ++k) ASSERT_EQ(values[k], static_cast<float>(i)) << "read " << i;
        ASSERT_EQ(values[0], kUnset);
        ASSERT_EQ(values[5], kUnset);
        ASSERT_FALSE(assigned[0] || assigned[5]);
    }
    EXPECT_EQ(next_record(s), "EOF");
}

// --- the line discarded at a pause -----------------------------------------------------------

TEST_F(FreeReadFile, NoValueDiscardsOneWholeLine) {
    // The first line would fail as a free-format read, so discarding must not look at its
    // contents. The four reads after the first discard account for the empty line, NEXT, last and
    // the end of the file, one by one.
    Stream& s = stream_on("in.txt", "typed text, 1 2\r\n\r\nNEXT\nlast");
    discard_line(s);
    EXPECT_EQ(next_record(s), "    ");  // the empty line is a line of its own
    discard_line(s);
    discard_line(s);  // a last line without a line end is a line too
    EXPECT_EQ(next_record(s), "EOF");
}

// --- fixed-length text reads -----------------------------------------------------------------

struct FixedReadCase {
    const char* name;
    std::string input;
    int n;
    std::vector<std::string> records;  // every read until the end of the file
    // Left empty in the rows that do not test it, and the comparison is then skipped.
    std::vector<bool> longer = {};     // per read, when given: more than n characters stood
                                       // before the record end
};

std::ostream& operator<<(std::ostream& o, const FixedReadCase& c) {
    return o << c.name;
}

class FixedRead : public ScratchDir, public ::testing::WithParamInterface<FixedReadCase> {};

TEST_P(FixedRead, TakesTheFirstCharactersOfEachRecord) {
    const FixedReadCase& c = GetParam();
    Stream& s = stream_on("in.txt", c.input);
    std::vector<std::string> got;
    std::vector<bool> longer;
    // Filled with a character that no expected record holds, so a short first record that was not
    // padded shows up. Later reads reuse the buffer, where the bytes of the record before would
    // show instead.
    std::string buf(static_cast<std::size_t>(c.n), '#');
    bool more = false;
    // Allows one read more than the table expects. A surplus record still makes the sizes differ,
    // and a reader that failed to report the end could not keep the loop going for good.
    while (got.size() <= c.records.size() && read_fixed_or_end(s, buf.data(), c.n, &more)) {
        got.push_back(buf);
        longer.push_back(more);
    }
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.records[i]) << "record " << i;
    if (!c.longer.empty()) {
        EXPECT_EQ(longer, c.longer);
    }
}

// Thirty characters, so a read of 18 cuts it after the letter r.
const std::string k30 = "abcdefghijklmnopqrstuvwxyz0123";
const std::string kHeader(12000, 'h');
const std::string kLongRecord = std::string(65535, 'x');  // its CR and LF straddle 64 KiB

// What a lone CR does depends on where it stands. While characters are still being taken it ends
// the record: "ab", CR, CR LF read with n = 5 gives "ab", then an empty record. Once n characters
// are taken it is skipped with the rest: "X1", CR, "2", CR LF read with n = 1 gives X, and the
// next record is Y.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedRead,
    ::testing::Values(
        FixedReadCase{"ShortRecordPadded", "Cu\r\n", 18, {"Cu" + std::string(16, ' ')}, {false}},
        FixedReadCase{"LongRecordCut",
                      k30 + "\r\nNEXT\r\n",
                      18,
                      {k30.substr(0, 18), "NEXT" + std::string(14, ' ')},
                      {true, false}},
        FixedReadCase{"LoneCrFirstEndsTheRecord", "\rAB\r\n", 1, {" ", "A"}},
        FixedReadCase{
            "LoneCrAfterTheTakenPartIsSkipped", "X1\r2\r\nY\r\n", 1, {"X", "Y"}, {true, false}},
        FixedReadCase{"LoneCrInsideEndsTheRecord", "ab\rcd\n", 5, {"ab   ", "cd   "}},
        FixedReadCase{"LoneCrThenCrLf", "ab\r\r\ncd", 5, {"ab   ", "     ", "cd   "}},
        FixedReadCase{"LfAloneEndsARecord", "\n\r\nz\n", 2, {"  ", "  ", "z "}},
        FixedReadCase{"ExactlyNThenCrLf", "abc\r\ndef", 3, {"abc", "def"}, {false, false}},
        FixedReadCase{"ExactlyNThenLf", "abc\nde", 3, {"abc", "de "}, {false, false}},
        // The record end is LF or CR LF: a lone CR behind the taken part is a character more.
        FixedReadCase{"ExactlyNThenLoneCr", "abc\rdef\r\nG", 3, {"abc", "G  "}, {true, false}},
        FixedReadCase{"ExactlyNThenCrAtTheEnd", "abc\r", 3, {"abc"}, {true}},
        FixedReadCase{"TabAndEveryByteAreCharacters",
                      "a\tb\r\n\x80\xff\0z\r\n"s,
                      4,
                      {"a\tb ", "\x80\xff\0z"s}},
        FixedReadCase{"EmptyFileHasNoRecord", "", 5, {}},
        FixedReadCase{"NoEmptyRecordAfterTheLastLineEnd", "a\r\n", 2, {"a "}},
        FixedReadCase{"LastLineWithoutLineEnd", "a\r\nb", 2, {"a ", "b "}},
        FixedReadCase{"HeaderLine",
                      kHeader + "\r\nNEXT",
                      10501,
                      {kHeader.substr(0, 10501), "NEXT" + std::string(10497, ' ')},
                      {true, false}},
        FixedReadCase{"RecordOfExactlyNAcrossTheBuffer",
                      kLongRecord + "\r\nZ",
                      65535,
                      {kLongRecord, "Z" + std::string(65534, ' ')},
                      {false, false}},
        FixedReadCase{
            "CrLfAcrossTheBuffer",
            kLongRecord + "\r\nZ",
            70000,
            {kLongRecord + std::string(70000 - 65535, ' '), "Z" + std::string(69999, ' ')}},
        FixedReadCase{"SkippedPartAcrossTheBuffer",
                      std::string(70000, 'y') + "\r\r\nNEXT\r\n",
                      3,
                      {"yyy", "NEX"}}),
    [](const ::testing::TestParamInfo<FixedReadCase>& p) { return std::string(p.param.name); });

TEST_F(FixedReadFile, FixedAndFreeReadsShareTheRecordBoundaries) {
    // Names and values take turns on one stream. This works because either kind of read leaves the
    // stream at the start of a record, so the free read of 5 is followed by the whole of "Zn 9"
    // and not by a leftover line end.
    Stream& s = stream_on("in.txt", "Cu\r\n1 2 3 4\r\n5\r\nZn 9\r\n");
    char name[18];
    read_fixed(s, name, 18);
    EXPECT_EQ(std::string(name, 2), "Cu");
    float v[4];
    bool a[4] = {};
    read_free(s, 4, v, a);
    // Reuses the same array, so v[0] changes from 1 to 5 and shows that this read took the third
    // record.
    read_free(s, 1, v, a);
    EXPECT_EQ(v[0], 5.0f);
    read_fixed(s, name, 18);
    EXPECT_EQ(std::string(name, 5), "Zn 9 ");
    EXPECT_FALSE(read_fixed_or_end(s, name, 18));
}

// --- failures ------------------------------------------------------------------------------

struct FailingRead {
    const char* name;
    std::string input;
    int n;  // 0: the line discarded at a pause; -1: a fixed-length read
};

std::ostream& operator<<(std::ostream& o, const FailingRead& c) {
    return o << c.name;
}

class ReadFailure : public ScratchDir, public ::testing::WithParamInterface<FailingRead> {};

TEST_P(ReadFailure, EndsTheRunNamingTheFile) {
    const FailingRead& c = GetParam();
    Stream& s = stream_on("in.txt", c.input);
    float values[4];
    bool assigned[4] = {};
    char buf[8];
    auto read = [&] {
        if (c.n < 0) {
            // The first read succeeds on the only record there is. The second has nothing left,
            // and unlike read_fixed_or_end, which returns false, read_fixed must then fail.
            read_fixed(s, buf, 8);
            read_fixed(s, buf, 8);
        } else if (c.n == 0) {
            discard_line(s);
        } else {
            read_free(s, c.n, values, assigned);
        }
    };
    // The statement runs in a child process, as it ends the program. The child must exit with
    // status 2 and its standard error must name in.txt; the dots are escaped because the last
    // argument is a regular expression.
    EXPECT_EXIT(test_support::end_as_a_run(read), ::testing::ExitedWithCode(2), "in\\.txt");
}

// Several rows differ little from input that is accepted. "5/" fails without a line end but is a
// complete read with one, whereas "1;2;3;4" needs no line end at all. "1,2,3," fails because the
// fourth value is still wanted when the file ends, and a repeat count of 0 is refused even though
// enough values follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailure,
    ::testing::Values(
        FailingRead{"Letters", "abc\r\n", 1}, FailingRead{"ExponentWithoutDigits", "1.5e\r\n", 1},
        FailingRead{"NumberCutOffByTheEnd", "1.5e", 1},
        FailingRead{"TrailingGarbage", "1.5x 2\r\n", 1}, FailingRead{"TwoPoints", "1.2.3\r\n", 1},
        FailingRead{"RepeatCountZero", "0*5 1 2 3 4\r\n", 4},
        FailingRead{"RepeatWithoutCount", "*5\r\n", 4},
        FailingRead{"RepeatOfARepeat", "2*3*4\r\n", 4},
        FailingRead{"BadValueAfterGoodOnes", "1 2 x 4\r\n", 4},
        FailingRead{"OnlyEmptyLinesThenTheEnd", "\r\n\r\n \r\n", 1},
        FailingRead{"EmptyInput", "", 1}, FailingRead{"EndWhileValuesAreMissing", "1 2\r\n", 4},
        FailingRead{"EndAfterATrailingComma", "1,2,3,", 4},
        FailingRead{"EndRightBehindASlash", "5/", 4}, FailingRead{"PauseAtTheEnd", "", 0},
        FailingRead{"FixedReadPastTheLastRecord", "only\r\n", -1}),
    [](const ::testing::TestParamInfo<FailingRead>& p) { return std::string(p.param.name); });

// --- round trip ------------------------------------------------------------------------------

std::vector<float> round_trip_values() {
    // Holds the special values and both sides of each change of form: 0.1 and the float just below
    // it, 1e9 and the float just below that. The list has 17 entries and grows to 274449 with the
    // random values and the three groups of 4096.
    std::vector<float> v = {0.0f,
                            -0.0f,
                            kInf,
                            -kInf,
                            kNaN,
                            -kNaN,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            from_bits(0x00000001),
                            from_bits(0x807FFFFF),
                            0.1f,
                            from_bits(0x3DCCCCCC),
                            1.0e9f,
                            999999936.0f,
                            0.99999994f,
                            1.0f};
    std::mt19937 random(20240613);
    for (int i = 0; i < (1 << 18); ++i)
        v.push_back(from_bits(static_cast<std::uint32_t>(random())));
    // Subnormals and the decades around the change of form get more than their share.
    for (int i = 0; i < 4096; ++i) {
        // The mask keeps the sign and the fraction and clears the exponent, which leaves a
        // subnormal or a zero.
        v.push_back(from_bits(static_cast<std::uint32_t>(random()) & 0x807FFFFF));
        // Runs from just under 0.1 to just under 0.2, and the next line from 1e9 down to a little
        // over half of it, so both limits of the fixed form are approached closely.
        v.push_back(std::nextafter(0.1f, 0.0f) * (1.0f + static_cast<float>(i) / 4096.0f));
        v.push_back(1.0e9f * (1.0f - static_cast<float>(i) / 8192.0f));
    }
    return v;
}

// Nine significant digits are enough to tell any two floats apart, so each finite value must come
// back unchanged. NaN is written without its sign and can come back only as some NaN.
TEST(RoundTrip, EveryFloatWrittenReadsBackAsStored) {
    int mismatches = 0;
    for (float v : round_trip_values()) {
        Record r;
        r.free_real(v);
        std::optional<float> back = parse_number(trimmed(r.view()));
        // The size is checked too: an item must keep to 17 characters with its leading blank for
        // any value, or the records of four would lose their fixed length. The optional is tested
        // before it is dereferenced.
        bool ok = r.size() == 17 && back && same_value(*back, v);
        if (!ok && ++mismatches <= 10) ADD_FAILURE() << hex(v) << " written \"" << r.view() << "\"";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(RoundTripFile, RecordsOfFourValuesReadBackThroughAFile) {
    std::vector<float> all = round_trip_values();
    // Cuts the list to a multiple of four, here from 274449 to 274448 values, since the loops
    // below read all[i + 3] without a check of their own.
    all.resize(all.size() / 4 * 4);
    {
        Stream& out = open("values.txt");
        Record r;
        for (std::size_t i = 0; i < all.size(); i += 4) {
            // Without this each record would also carry the values of all the records before it.
            r.clear();
            for (std::size_t k = 0; k < 4; ++k) r.free_real(all[i + k]);
            out.write_record(r.view());
        }
        // Closed explicitly before the same file is opened again: out is a reference, so leaving
        // the block would not close the stream.
        out.close();
    }
    Stream& in = open("values.txt");
    int mismatches = 0;
    for (std::size_t i = 0; i < all.size(); i += 4) {
        float got[4];
        bool assigned[4] = {};
        FreeReadOutcome o = read_free(in, 4, got, assigned);
        // Stops at the first short read, because got is not initialised and its elements may be
        // compared only after all four were dealt with.
        ASSERT_EQ(o.values_dealt_with, 4);
        for (std::size_t k = 0; k < 4; ++k) {
            if (!same_value(got[k], all[i + k]) && ++mismatches <= 10)
                ADD_FAILURE() << hex(all[i + k]) << " read back as " << hex(got[k]);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Nothing may be left over: one record was written for each read, and the last line end must
    // not count as a further empty record.
    EXPECT_EQ(next_record(in), "EOF");
}

}  // namespace
}  // namespace veldrim::records
