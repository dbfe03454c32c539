// A whole run on a fuzzed data file in a folder of its own, the dialogue answered from a file.
// Every run must end by one of its three ends, without a crash, a hang or a sanitizer report.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "app/run_sequence.hpp"
#include "records/stream.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrim;
    static const bool ready = [] {
        fuzz::install_throwing_run_end();
        fuzz::work_folder();
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);  // the console output goes nowhere
        return true;
    }();
    (void)ready;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        std::filesystem::remove(entry.path());
    fuzz::write_file("data.csv", data, size);
    const char answers[] = "data.csv\n2\n95\n\n\n";
    fuzz::write_file("answers.txt", reinterpret_cast<const std::uint8_t*>(answers), sizeof answers - 1);
    int in = ::open("answers.txt", O_RDONLY);
    ::dup2(in, 0);
    ::close(in);
    try {
        app::run_uncertainty_analysis();
    } catch (const fuzz::RunEnded& e) {
        if (e.status < 0 || e.status > 2) std::abort();
    }
    records::abandon_all_streams();
    return 0;
}
