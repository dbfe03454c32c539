#include "records/free_read.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "records/ascii_case.hpp"
#include "records/stream.hpp"

namespace veldrim::records {

namespace {

bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// What a byte is to the free-format read, looked up once per byte.
enum ByteClass : unsigned char { kOther, kSpace, kLineFeed, kSeparator, kSlash, kStar };

constexpr auto kByteClass = [] {
    std::array<ByteClass, 256> table{};
    table[' '] = table['\t'] = table['\r'] = kSpace;
    table['\n'] = kLineFeed;
    table[','] = table[';'] = kSeparator;
    table['/'] = kSlash;
    table['*'] = kStar;
    return table;
}();

ByteClass class_of(char c) {
    return kByteClass[static_cast<unsigned char>(c)];
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

void skip_rest_of_record(Stream& s) {
    for (int c = s.get(); c != kEof && c != '\n'; c = s.get()) {
    }
}

// Skips what is left of a record and tells whether a character stood before its end.
bool skip_rest_telling(Stream& s) {
    int c = s.get();
    if (c == kEof || c == '\n') return false;
    if (c == '\r' && s.peek() == '\n') {
        s.get();
        return false;
    }
    skip_rest_of_record(s);
    return true;
}

// Skips the rest of the record and tells whether it held only blank space with at most one comma.
bool skip_rest_checking(Stream& s) {
    bool clean = true;
    bool comma = false;
    for (int c = s.get(); c != kEof && c != '\n'; c = s.get()) {
        if (is_blank(c)) continue;
        if (c == ',' && !comma) {
            comma = true;
            continue;
        }
        clean = false;
    }
    return clean;
}

std::string quoted_for_message(std::string_view token) {
    std::string q = "\"";
    q.append(token.substr(0, 40));
    if (token.size() > 40) q += "...";
    q += '"';
    return q;
}

}  // namespace

std::optional<float> parse_number(std::string_view t) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::size_t i = 0;
    bool minus = false;
    bool plus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        minus = t[i] == '-';
        plus = !minus;
        ++i;
    }
    std::string_view rest = t.substr(i);
    if (!rest.empty() && !is_digit(rest.front()) && rest.front() != '.') {
        if (equals_ignoring_ascii_case(rest, "INF") || equals_ignoring_ascii_case(rest, "INFINITY"))
            return minus ? -kInf : kInf;
        if (rest.size() >= 3 && equals_ignoring_ascii_case(rest.substr(0, 3), "NAN")) {
            std::string_view tail = rest.substr(3);
            bool in_parentheses =
                tail.size() >= 2 && tail.front() == '(' && tail.back() == ')' &&
                tail.substr(1, tail.size() - 2).find(')') == std::string_view::npos;
            if (!tail.empty() && !in_parentheses) return std::nullopt;
            float nan = std::numeric_limits<float>::quiet_NaN();
            return minus ? -nan : nan;
        }
        return std::nullopt;
    }

    const std::size_t mantissa_begin = i;
    int digits = 0;
    int decimals = 0;                // digits behind the point
    std::uint64_t value_digits = 0;  // the first 19 digits as an integer
    for (; i < t.size() && is_digit(t[i]); ++i, ++digits) {
        if (digits < 19) value_digits = value_digits * 10 + static_cast<std::uint64_t>(t[i] - '0');
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && is_digit(t[i]); ++i, ++digits, ++decimals) {
            if (digits < 19)
                value_digits = value_digits * 10 + static_cast<std::uint64_t>(t[i] - '0');
        }
    }
    if (digits == 0) return std::nullopt;
    const std::size_t mantissa_end = i;

    long long exponent = 0;         // wider than the clamp times ten, also where long is 32 bits
    bool standard_exponent = true;  // absent, or E/e with at most a few digits
    if (i < t.size()) {
        char c = t[i];
        bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
        if (!letter && c != '+' && c != '-') return std::nullopt;
        standard_exponent = c == 'E' || c == 'e';
        if (letter) ++i;
        bool exponent_minus = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exponent_minus = t[i++] == '-';
        std::size_t first = i;
        for (; i < t.size() && is_digit(t[i]); ++i)
            exponent = std::min(exponent * 10 + (t[i] - '0'), 999999999LL);
        if (i == first) return std::nullopt;
        if (i - first > 6) standard_exponent = false;
        if (exponent_minus) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;

    // Up to 15 digits and a power of ten up to 22: one correctly rounded double operation on
    // exact operands, then rounded to float. That is the nearest float unless the double lies
    // exactly on a midpoint between two floats, which the general conversion then settles.
    if (digits <= 15) {
        static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        long long scale = static_cast<long long>(decimals) - exponent;
        double d = -1.0;
        if (value_digits == 0) {
            d = 0.0;
        } else if (scale >= 0 && scale <= 22) {
            d = static_cast<double>(value_digits) / kPowers[scale];
        } else if (scale < 0 && scale >= -15 &&
                   value_digits <=
                       (std::uint64_t{1} << 53) / static_cast<std::uint64_t>(kPowers[-scale])) {
            d = static_cast<double>(value_digits) * kPowers[-scale];  // exact: below 2^53
        }
        if (d >= 0.0) {
            std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
            bool on_midpoint = (bits & 0x1FFFFFFFu) == 0x10000000u;
            if (!on_midpoint) {
                float f = static_cast<float>(d);
                return minus ? -f : f;
            }
        }
    }

    // The standard conversion takes most numbers as they stand; the others are rewritten in its
    // form: no plus sign, the exponent behind an "e".
    const char* first = t.data();
    const char* last = t.data() + t.size();
    std::string normal;
    if (plus || !standard_exponent) {
        if (minus) normal += '-';
        normal.append(t.substr(mantissa_begin, mantissa_end - mantissa_begin));
        normal += 'e';
        char exponent_digits[24];
        auto er =
            std::to_chars(exponent_digits, exponent_digits + sizeof exponent_digits, exponent);
        normal.append(exponent_digits, er.ptr);
        first = normal.data();
        last = normal.data() + normal.size();
    }

    float value = 0.0f;
    auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range: the infinity of its sign when large, a zero of its sign when small.
        // Its order of magnitude from the significant digits before the point, or from the
        // zeros that follow the point.
        int whole_digits = 0;
        int zeros_after_point = 0;
        bool significant = false;
        bool behind_point = false;
        for (std::size_t k = mantissa_begin; k < mantissa_end; ++k) {
            if (t[k] == '.') {
                behind_point = true;
                continue;
            }
            significant = significant || t[k] != '0';
            if (significant && !behind_point) ++whole_digits;
            if (!significant && behind_point) ++zeros_after_point;
        }
        long long order = whole_digits > 0 ? whole_digits + exponent : exponent - zeros_after_point;
        float magnitude = order > 0 ? kInf : 0.0f;
        return minus ? -magnitude : magnitude;
    }
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return value;
}

bool read_fixed_or_end(Stream& s, char* out, int n, bool* longer) {
    s.begin_read();
    if (s.peek() == kEof) return false;
    int taken = 0;
    bool record_ended = false;
    while (taken < n) {
        int c = s.peek();
        if (c == kEof) {
            record_ended = true;
            break;
        }
        s.get();
        if (c == '\n') {
            record_ended = true;
            break;
        }
        if (c == '\r') {
            // A lone CR ends the record where it stands; one before an LF is part of the end.
            if (s.peek() == '\n') s.get();
            record_ended = true;
            break;
        }
        out[taken++] = static_cast<char>(c);
    }
    bool more = !record_ended && skip_rest_telling(s);
    if (longer != nullptr) *longer = more;
    std::memset(out + taken, ' ', static_cast<std::size_t>(n - taken));
    return true;
}

void read_fixed(Stream& s, char* out, int n) {
    if (!read_fixed_or_end(s, out, n)) s.fail("ends where a further record is needed");
}

FreeReadOutcome read_free(Stream& s, int n, float* values, bool* assigned) {
    s.begin_read();
    FreeReadOutcome outcome;
    int i = 0;
    bool separator_gives_null = true;  // at the start of the read, and right after a separator
    std::string token;                 // one per read: a number of the work files fits its own room
    while (i < n) {
        // Blank space and record ends, taken in runs from the read-ahead bytes.
        std::string_view ahead = s.buffered();
        if (ahead.empty()) s.fail("ends where a value is still needed");
        std::size_t k = 0;
        long line_feeds = 0;
        for (; k < ahead.size(); ++k) {
            ByteClass b = class_of(ahead[k]);
            if (b == kLineFeed) {
                ++line_feeds;
            } else if (b != kSpace) {
                break;
            }
        }
        s.take(k, line_feeds);
        if (k == ahead.size()) continue;
        int c = static_cast<unsigned char>(ahead[k]);
        if (c == ',' || c == ';') {
            s.get();
            if (separator_gives_null) ++i;
            separator_gives_null = true;
            continue;
        }
        if (c == '/') {
            s.get();
            if (s.peek() == kEof) s.fail("ends right behind a slash");
            skip_rest_of_record(s);
            outcome.values_dealt_with = i;
            outcome.slash = true;
            return outcome;
        }

        long record = s.record_number();
        // The token is taken from the read-ahead bytes in runs, not byte by byte: the data
        // files and the work files are millions of numbers.
        token.clear();
        std::size_t star = std::string_view::npos;
        for (ahead = s.buffered(); !ahead.empty(); ahead = s.buffered()) {
            std::size_t m = 0;
            for (; m < ahead.size(); ++m) {
                ByteClass b = class_of(ahead[m]);
                if (b == kOther) continue;
                if (b != kStar) break;
                if (star == std::string_view::npos) star = token.size() + m;
            }
            token.append(ahead.data(), m);
            s.take(m);
            if (m < ahead.size()) break;
        }
        std::string_view text(token);
        auto unreadable = [&](const char* why) {
            s.fail("record " + std::to_string(record) + ": " + quoted_for_message(text) + why);
        };

        // A repeat count: r*value, or r* for r null values.
        long long repeat = 1;
        std::string_view number = text;
        if (star != std::string_view::npos) {
            std::string_view count = text.substr(0, star);
            if (count.empty() || !std::all_of(count.begin(), count.end(), is_digit))
                unreadable(" is not a number");
            repeat = 0;
            for (char d : count) repeat = std::min(repeat * 10 + (d - '0'), 1000000000LL);
            if (repeat == 0) unreadable(" has a repeat count of 0");
            number = text.substr(star + 1);
        }
        if (repeat > n - i) outcome.repeat_beyond = true;
        int copies = static_cast<int>(std::min<long long>(repeat, n - i));
        if (!number.empty()) {
            std::optional<float> v = parse_number(number);
            if (!v) {
                if (s.peek() == kEof) unreadable(" is cut off by the end of the file");
                unreadable(" is not a number");
            }
            for (int copy = 0; copy < copies; ++copy) {
                values[i + copy] = *v;
                assigned[i + copy] = true;
            }
        }
        i += copies;
        separator_gives_null = false;
    }
    outcome.values_dealt_with = i;
    outcome.tail_clean = skip_rest_checking(s);
    return outcome;
}

void discard_line(Stream& s) {
    s.begin_read();
    if (s.peek() == kEof) s.fail("ends where a line is still needed");
    skip_rest_of_record(s);
}

}  // namespace veldrim::records
