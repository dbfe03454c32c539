#pragma once

#include <cstddef>
#include <string_view>

// The program's own texts are written in the source as UTF-8 and turned, at compile time, into
// the bytes of the code page they are shown in: code page 737 on the console, Windows-1253 in
// files. A character that the code page lacks is a compile error, not a wrong byte at run time.

namespace veldrim::records {

template <std::size_t N>
struct EncodedText {
    char bytes[N]{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
    constexpr operator std::string_view() const { return view(); }
};

namespace detail {

// Decodes one UTF-8 sequence at s[i]; advances i.
constexpr char32_t decode_utf8(const char* s, std::size_t n, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && i + 1 < n) {
        char32_t c = (char32_t(b0 & 0x1F) << 6) | char32_t(byte(i + 1) & 0x3F);
        i += 2;
        return c;
    }
    throw "only one- and two-byte UTF-8 sequences are used in the program's texts";
}

constexpr unsigned char to_cp737_byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= 0x391 && c <= 0x3A1) return static_cast<unsigned char>(0x80 + (c - 0x391));
    if (c >= 0x3A3 && c <= 0x3A9) return static_cast<unsigned char>(0x91 + (c - 0x3A3));
    throw "character not used in console texts (capital Greek letters and ASCII only)";
}

constexpr unsigned char to_cp1253_byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c == 0x386) return 0xA2;  // capital alpha with tonos: differs from ISO 8859-7 (0xB6)
    if (c >= 0x388 && c <= 0x3CE && c != 0x38B && c != 0x38D && c != 0x3A2)
        return static_cast<unsigned char>(c - 0x2D0);
    throw "character not in Windows-1253";
}

enum class CodePage { cp737, cp1253 };

template <CodePage page, std::size_t N>
constexpr EncodedText<N> encode(const char (&utf8)[N]) {
    EncodedText<N> out{};
    std::size_t i = 0;
    while (i + 1 < N) {  // the literal's terminating NUL is not part of the text
        char32_t c = decode_utf8(utf8, N - 1, i);
        unsigned char b = page == CodePage::cp737 ? to_cp737_byte(c) : to_cp1253_byte(c);
        out.bytes[out.size++] = static_cast<char>(b);
    }
    return out;
}

}  // namespace detail

// Console text in code page 737.
template <std::size_t N>
consteval EncodedText<N> cp737(const char (&utf8)[N]) {
    return detail::encode<detail::CodePage::cp737>(utf8);
}

// File text in Windows-1253.
template <std::size_t N>
consteval EncodedText<N> cp1253(const char (&utf8)[N]) {
    return detail::encode<detail::CodePage::cp1253>(utf8);
}

}  // namespace veldrim::records
