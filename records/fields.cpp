#include "records/fields.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/stream.hpp"

namespace veldrim::records {

namespace {

char* fill(char* out, char c, int n) {
    for (int i = 0; i < n; ++i) *out++ = c;
    return out;
}

char* copy(char* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

// NaN and the infinities as words, right-aligned, never with a plus sign.
char* put_word(char* out, float v, int w) {
    std::string_view word = "NaN";
    bool minus = false;
    if (std::isinf(v)) {
        minus = std::signbit(v);
        word = w >= (minus ? 9 : 8) ? "Infinity" : "Inf";
    }
    int length = static_cast<int>(word.size()) + (minus ? 1 : 0);
    out = fill(out, ' ', w - length);
    if (minus) *out++ = '-';
    return copy(out, word);
}

// A rounded value in a field of width w: sign, whole digits (none when the whole part is 0, a
// "0" in their place when the field has room), the point, the decimals; asterisks when the
// field is too narrow.
char* put_rounded(char* out, bool minus, std::string_view whole, std::string_view decimals, int w) {
    bool no_whole_digits = whole == "0";
    int length = (minus ? 1 : 0) + (no_whole_digits ? 0 : static_cast<int>(whole.size())) + 1 +
                 static_cast<int>(decimals.size());
    if (length > w) return fill(out, '*', w);
    bool leading_zero = no_whole_digits && length < w;
    out = fill(out, ' ', w - length - (leading_zero ? 1 : 0));
    if (minus) *out++ = '-';
    if (leading_zero) *out++ = '0';
    if (!no_whole_digits) out = copy(out, whole);
    *out++ = '.';
    return copy(out, decimals);
}

// The nine-digit form: q / 10^d right-aligned in 12 characters. q has at most nine digits, so
// the field always holds it, with the "0" in front of the point when there is no whole digit.
char* put_nine_digits(char* out, bool minus, std::uint64_t q, int d) {
    char field[32];  // room for any q; the field is its last 12 characters
    int p = 32;
    for (int k = 0; k < d; ++k) {
        field[--p] = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    field[--p] = '.';
    do {
        field[--p] = static_cast<char>('0' + q % 10);
        q /= 10;
    } while (q != 0);
    if (minus) field[--p] = '-';
    while (p > 20) field[--p] = ' ';
    return copy(out, std::string_view(field + 20, 12));
}

// round(magnitude * 10^d), ties to even, exactly: a normal float below 10^9 is m * 2^e with a
// 24-bit m, and m * 10^d stays below 2^54.
std::uint64_t scaled_and_rounded(float magnitude, int d) {
    static constexpr std::uint64_t kPowers[10] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
    std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
    std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    int e = static_cast<int>((bits >> 23) & 0xFFu) - 127 - 23;
    std::uint64_t n = m * kPowers[d];
    if (e >= 0) return n << e;
    int shift = -e;
    std::uint64_t q = n >> shift;
    std::uint64_t rest = n & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    return q;
}

}  // namespace

char* put_int4(char* out, int v) {
    if (v < -999 || v > 9999) return fill(out, '*', 4);
    char digits[8];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    std::string_view s(digits, static_cast<std::size_t>(r.ptr - digits));
    out = fill(out, ' ', 4 - static_cast<int>(s.size()));
    return copy(out, s);
}

char* put_fixed(char* out, float v, int w, int d) {
    if (!std::isfinite(v)) return put_word(out, v, w);
    // The exact decimal value of the stored number, rounded to d decimals, ties to even.
    char digits[64];
    auto r =
        std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::fixed, d);
    std::string_view s(digits, static_cast<std::size_t>(r.ptr - digits));
    std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view decimals = point == std::string_view::npos ? "" : s.substr(point + 1);
    return put_rounded(out, std::signbit(v), whole, decimals, w);
}

char* put_free_real(char* out, float v) {
    if (!std::isfinite(v)) return put_word(out, v, 16);
    float magnitude = std::fabs(v);
    if (magnitude == 0.0f) {
        out = copy(out, std::signbit(v) ? " -0.00000000" : "  0.00000000");
        return fill(out, ' ', 4);
    }
    if (magnitude >= 0.1f && magnitude < 1.0e9f) {
        // Nine significant digits in fixed-point form.
        int whole_digits = 0;
        for (float power = 1.0f; power <= magnitude && whole_digits < 9; power *= 10.0f)
            ++whole_digits;
        // Exact integer arithmetic: the work files hold millions of these.
        int d = 9 - whole_digits;
        out = put_nine_digits(out, std::signbit(v), scaled_and_rounded(magnitude, d), d);
        return fill(out, ' ', 4);
    }
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific, 8);
    std::string_view s(digits, static_cast<std::size_t>(r.ptr - digits));
    out = fill(out, ' ', 16 - static_cast<int>(s.size()));
    for (char c : s) *out++ = c == 'e' ? 'E' : c;
    return out;
}

char* Record::room(std::size_t n) {
    // Every record the program builds is far below the capacity; a longer one is a program
    // error, never a matter of the input.
    if (size_ + n > kCapacity) std::abort();
    return buf_ + size_;
}

Record& Record::text(std::string_view t) {
    copy(room(t.size()), t);
    size_ += t.size();
    return *this;
}

Record& Record::int4(int v) {
    size_ = static_cast<std::size_t>(put_int4(room(4), v) - buf_);
    return *this;
}

Record& Record::fixed(float v, int w, int d) {
    size_ = static_cast<std::size_t>(put_fixed(room(static_cast<std::size_t>(w)), v, w, d) - buf_);
    return *this;
}

Record& Record::free_text(std::string_view t) {
    *room(1) = ' ';
    ++size_;
    return text(t);
}

Record& Record::free_real(float v) {
    char* p = room(17);
    *p++ = ' ';
    size_ = static_cast<std::size_t>(put_free_real(p, v) - buf_);
    return *this;
}

void write_wrapped(Stream& s, std::size_t record_length, std::string_view text) {
    do {
        std::string_view part = text.substr(0, record_length);
        s.write_record(part);
        text.remove_prefix(part.size());
    } while (!text.empty());
}

}  // namespace veldrim::records
