// The free-format read on arbitrary bytes: reads of 1 to 16 values until the file ends or a read
// fails, as a data file's rows are read. The input as one number: where the standard conversion
// takes all of it, the same float. Then every four bytes of the input, taken as the bits of a
// float, are written in the nine-digit form and read back: the same bits (any NaN for a NaN).

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "records/failure.hpp"
#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

void round_trip(std::uint32_t pattern) {
    using namespace veldrim;
    const float v = std::bit_cast<float>(pattern);
    char written[16];
    if (records::put_free_real(written, v) != written + 16) std::abort();
    std::string_view text(written, 16);
    text.remove_prefix(text.find_first_not_of(' '));
    text = text.substr(0, text.find(' '));
    const std::optional<float> back = records::parse_number(text);
    if (!back) std::abort();
    if (std::isnan(v) ? !std::isnan(*back) : std::bit_cast<std::uint32_t>(*back) != pattern)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrim;
    fuzz::prepare_in_process_runs();
    if (size == 0) return 0;
    const int n = 1 + data[0] % 16;
    fuzz::write_file("input.txt", data + 1, size - 1);
    static records::Stream s;
    try {
        s.open("input.txt");
        float values[16];
        bool assigned[16];
        for (int reads = 0; reads < 10000 && s.peek() != records::kEof; ++reads) {
            for (int k = 0; k < n; ++k) assigned[k] = false;
            records::FreeReadOutcome o = records::read_free(s, n, values, assigned);
            if (o.values_dealt_with > n) std::abort();
        }
        s.close();
    } catch (const records::Failure&) {
        // a failed read ends by the failure convention only
    }
    const std::string_view token(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<float> v = records::parse_number(token);
    float standard = 0.0f;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), standard);
    if (r.ec == std::errc() && r.ptr == token.data() + token.size()) {
        if (!v) std::abort();
        if (std::isnan(standard)
                ? !std::isnan(*v)
                : std::bit_cast<std::uint32_t>(*v) != std::bit_cast<std::uint32_t>(standard))
            std::abort();
    }
    for (std::size_t k = 0; k + 4 <= size && k < 256; k += 4) {
        std::uint32_t pattern;
        std::memcpy(&pattern, data + k, 4);
        round_trip(pattern);
    }
    return 0;
}
