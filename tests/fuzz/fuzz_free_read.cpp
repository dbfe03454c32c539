// The free-format read on arbitrary bytes: reads of 1 to 16 values until the file ends or a read
// fails, as a data file's rows are read.

#include <cmath>
#include <cstdint>
#include <string>

#include "records/failure.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "tests/fuzz/fuzz_support.hpp"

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
    // The number grammar alone, on the input as one token.
    std::string token(reinterpret_cast<const char*>(data + 1), size - 1);
    if (auto v = records::parse_number(token); v && token.empty()) std::abort();
    return 0;
}
