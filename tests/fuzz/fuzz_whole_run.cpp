// Whole runs on a fuzzed data file, the dialogue answered from a file: two runs one after the
// other in this process, each in a fresh folder of its own. Each must end by one of its three
// ends, without a crash, a hang or a sanitizer report, and the second must write exactly what the
// first wrote: exit status, console, standard error and every file.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/run_sequence.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int status;
    std::string console;
    std::string errors;
    std::map<std::string, std::string> files;
    bool operator==(const Outcome&) const = default;
};

Outcome run_once(const fs::path& base, const std::string& name, const std::uint8_t* data,
                 std::size_t size) {
    using namespace veldrim;
    const fs::path folder = base / name;
    fs::remove_all(folder);
    fs::create_directory(folder);
    fuzz::write_file((folder / "data.csv").string(), data, size);
    const char answers[] = "data.csv\n2\n95\n\n\n";
    fuzz::write_file((base / (name + ".answers")).string(),
                     reinterpret_cast<const std::uint8_t*>(answers), sizeof answers - 1);
    const int in = ::open((base / (name + ".answers")).c_str(), O_RDONLY);
    const int out =
        ::open((base / (name + ".console")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open((base / (name + ".errors")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) std::abort();
    Outcome o;
    o.status = app::run_uncertainty_analysis({in, out, err});
    if (::chdir(base.c_str()) != 0) std::abort();
    ::close(in);
    ::close(out);
    ::close(err);
    if (o.status < 0 || o.status > 2) std::abort();
    o.console = read_file(base / (name + ".console"));
    o.errors = read_file(base / (name + ".errors"));
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            o.files[entry.path().filename().string()] = read_file(entry.path());
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path base = veldrim::fuzz::work_folder();
    if (::chdir(base.c_str()) != 0) std::abort();
    const Outcome first = run_once(base, "first", data, size);
    const Outcome second = run_once(base, "second", data, size);
    if (!(first == second)) std::abort();
    return 0;
}
