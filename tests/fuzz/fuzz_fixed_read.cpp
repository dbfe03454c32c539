// The fixed-length text read and the record count on arbitrary bytes: the header line, the count
// of the records behind it, then reads of the lengths the program uses.

#include <cstdint>
#include <string>

#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "intake/header.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrim;
    fuzz::prepare_in_process_runs();
    fuzz::write_file("input.txt", data, size);
    static app::Stream s;
    static intake::HeaderLine af;
    static intake::CommaPositions ikoma;
    try {
        s.open("input.txt");
        if (s.peek() != app::kEof) {
            intake::read_header_line(s, af);
            int commas = intake::count_commas(af);
            int npi = intake::comma_positions(af, ikoma);
            if (npi != commas) std::abort();
            for (int j = 1; j <= commas && j <= intake::kMaxCommas; ++j) {
                std::string_view field = intake::header_field(af, ikoma, j);
                if (field.size() > static_cast<std::size_t>(intake::kHeaderLength)) std::abort();
            }
            int isam = intake::count_records(s);
            // Counting again behind a second reading of the header gives the same count.
            s.rewind();
            intake::read_header_line(s, af);
            if (intake::count_records(s) != isam) std::abort();
            // Reads of the other lengths the program uses.
            s.rewind();
            char line[40];
            for (int records = 0; app::read_fixed_or_end(s, line, records % 2 == 0 ? 18 : 25); ++records) {
            }
        }
        s.close();
    } catch (const fuzz::RunEnded& e) {
        if (e.status != 2) std::abort();
        app::abandon_all_streams();
    }
    return 0;
}
