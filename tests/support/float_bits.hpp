#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Floats by their bits: what the tests compare, since every build must give the same ones.

namespace veldrim::test {

inline std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

inline float from_bits(std::uint32_t b) {
    return std::bit_cast<float>(b);
}

// The float nearest to a decimal: nine significant digits name exactly one float.
inline float nearest(const char* decimal) {
    return std::strtof(decimal, nullptr);
}

// The bits in hexadecimal, as failure messages show them.
inline std::string hex(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lx", static_cast<unsigned long>(bits(v)));
    return buf;
}

// Equal as stored, the sign of zero included; any NaN equals any NaN.
inline ::testing::AssertionResult same_value(float got, float want) {
    if (std::isnan(want) ? std::isnan(got) : bits(got) == bits(want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << got << " (" << hex(got) << "), want " << want << " (" << hex(want) << ")";
}

}  // namespace veldrim::test
