/*
 * Reads and writes whole files for tests and ties a temporary directory to the life of a
 * TempFolder. The constructor claims a randomly named directory, the members resolve names against
 * it, and the destructor deletes the tree. A file that cannot be opened or written is recorded as
 * a test failure, while a folder that cannot be made throws.
 */
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace veldrim::test {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, std::string_view bytes) {
    // Binary mode keeps line ends as given; text mode on Windows would turn LF into CR LF.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f.good()) ADD_FAILURE() << "cannot write " << path.string();
}

std::string read_bytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        ADD_FAILURE() << "missing file " << path.filename().string();
        return {};
    }
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TempFolder::TempFolder() {
    // Creating the folder is what claims the name, so two tests never share one.
    static std::mt19937 names{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
        char name[32];
        std::snprintf(name, sizeof name, "veldrim-test-%08lx", static_cast<unsigned long>(names()));
        std::error_code ec;
        // The result is false both for a directory that already exists and for an error, so either
        // leads to another name.
        if (fs::create_directory(base / name, ec)) {
            path_ = base / name;
            return;
        }
    }
    throw std::runtime_error("no temporary folder can be made in " + base.string());
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Make everything removable again (some tests take write permission away).
    for (auto& entry : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iteration yields only what lies inside the folder, so the folder itself gets its
    // permissions here.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, std::string_view bytes) const {
    write_bytes(path_ / name, bytes);
}

std::string TempFolder::read(const std::string& name) const {
    return read_bytes(path_ / name);
}

bool TempFolder::exists(const std::string& name) const {
    return fs::exists(path_ / name);
}

std::vector<std::string> TempFolder::files() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(path_))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting gives tests a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace veldrim::test
