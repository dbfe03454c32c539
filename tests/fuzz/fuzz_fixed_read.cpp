// The fixed-length text read and the record count on arbitrary bytes: the header line, the count
// of the records behind it, then reads of the lengths the program uses.

#include <cstdint>
#include <string>

#include "intake/header.hpp"
#include "records/failure.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrim;
    fuzz::prepare_in_process_runs();
    fuzz::write_file("input.txt", data, size);
    static records::Stream s;
    static intake::HeaderLine header;
    static intake::CommaPositions commas_at;
    try {
        s.open("input.txt");
        if (s.peek() != records::kEof) {
            intake::read_header_line(s, header);
            int commas = intake::count_commas(header);
            int found = intake::find_commas(header, commas_at);
            if (found != commas) std::abort();
            for (int j = 1; j <= commas && j <= model::kMaxCommas; ++j) {
                std::string_view field = intake::header_field(header, commas_at, j);
                if (field.size() > static_cast<std::size_t>(model::kHeaderLength)) std::abort();
            }
            int records_after_header = intake::count_records(s);
            // Counting again behind a second reading of the header gives the same count.
            s.rewind();
            intake::read_header_line(s, header);
            if (intake::count_records(s) != records_after_header) std::abort();
            // Reads of the other lengths the program uses.
            s.rewind();
            char line[40];
            for (int count = 0; records::read_fixed_or_end(s, line, count % 2 == 0 ? 18 : 25);
                 ++count) {
            }
        }
        s.close();
    } catch (const records::Failure&) {
        // a failed read ends by the failure convention only
    }
    return 0;
}
