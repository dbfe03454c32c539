#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "records/failure.hpp"

// The program ends every run by ending the process; in-process fuzzing puts a throw in its place.

namespace veldrim::fuzz {

struct RunEnded {
    int status;
};

inline void install_throwing_run_end() {
    records::set_run_end([](int status) { throw RunEnded{status}; });
}


// A folder of its own for the fuzzer's files, made once and entered.
inline const std::string& work_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/veldrim-fuzz-XXXXXX";
        if (::mkdtemp(name) == nullptr || ::chdir(name) != 0) std::abort();
        return std::string(name);
    }();
    return folder;
}

// Once per fuzzer process: the throwing run end, and the fuzzer's own folder entered.
inline void prepare_in_process_runs() {
    static const bool ready = [] {
        install_throwing_run_end();
        work_folder();
        return true;
    }();
    (void)ready;
}

inline void write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace veldrim::fuzz
