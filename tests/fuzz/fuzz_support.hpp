#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// In-process fuzzing: every failure of a read is a records::Failure that the target catches.

namespace veldrim::fuzz {

// A folder of its own for the fuzzer's files, made once and entered.
inline const std::string& work_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/veldrim-fuzz-XXXXXX";
        if (::mkdtemp(name) == nullptr || ::chdir(name) != 0) std::abort();
        return std::string(name);
    }();
    return folder;
}

// Once per fuzzer process: the fuzzer's own folder entered.
inline void prepare_in_process_runs() {
    work_folder();
}

inline void write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace veldrim::fuzz
