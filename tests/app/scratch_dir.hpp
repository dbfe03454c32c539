#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "records/stream.hpp"

namespace veldrim::records::test_support {

// Each test works in a fresh directory of its own, which is its working directory, so that file
// names in failure messages are the short names the test chose.
class ScratchDir : public ::testing::Test {
  protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        // A death test on Windows starts the test program anew, which runs SetUp again: that
        // child works in its parent's directory, and leaves it to the parent.
        const char* parent = std::getenv(kDirVariable);
        if (!GTEST_FLAG_GET(internal_run_death_test).empty() && parent != nullptr) {
            dir_ = parent;
            std::filesystem::current_path(dir_);
            return;
        }
        std::random_device seed;
        std::mt19937 random(seed());
        for (int tries = 0; dir_.empty() && tries < 100; ++tries) {
            auto candidate = std::filesystem::temp_directory_path() /
                             ("veldrim-" + std::to_string(random() % 1000000000u));
            if (std::filesystem::create_directory(candidate)) dir_ = candidate;
        }
        ASSERT_FALSE(dir_.empty())
            << "no fresh directory in " << std::filesystem::temp_directory_path();
        owner_ = true;
        set_dir_variable(dir_.string());
        // Open to everyone: the permission tests may run under another user id.
        std::filesystem::permissions(dir_, std::filesystem::perms::all);
        std::filesystem::current_path(dir_);
    }

    void TearDown() override {
        streams_.clear();
        std::filesystem::current_path(old_cwd_);
        if (!owner_) return;
        set_dir_variable("");
        std::error_code ignored;
        // Files a test made read-only must go too (Windows refuses to delete them).
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    static void write_file(const std::string& name, std::string_view bytes) {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(f.good()) << name;
    }

    static std::string read_file(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    // A stream on a file that holds `bytes`; the fixture owns it.
    Stream& stream_on(const std::string& name, std::string_view bytes) {
        write_file(name, bytes);
        return open(name);
    }

    Stream& open(const std::string& name) {
        streams_.push_back(std::make_unique<Stream>());
        streams_.back()->open(name);
        return *streams_.back();
    }

  private:
    static constexpr const char* kDirVariable = "VELDRIM_SCRATCH_DIR";

    static void set_dir_variable(const std::string& value) {
#ifdef _WIN32
        ::_putenv_s(kDirVariable, value.c_str());
#else
        if (value.empty()) {
            ::unsetenv(kDirVariable);
        } else {
            ::setenv(kDirVariable, value.c_str(), 1);
        }
#endif
    }

    std::filesystem::path old_cwd_;
    std::filesystem::path dir_;
    bool owner_ = false;
    std::vector<std::unique_ptr<Stream>> streams_;
};

#ifndef _WIN32

// File permissions mean nothing to root: while this lives, the process acts as an ordinary user.
class Unprivileged {
  public:
    Unprivileged() {
        if (::geteuid() != 0) return;
        active_ = ::seteuid(65534) == 0;
    }
    ~Unprivileged() {
        if (!active_) return;
        if (::seteuid(0) != 0) std::abort();
        ::prctl(PR_SET_DUMPABLE, 1);  // changing the user id cleared it; the sanitizers need it
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // Whether permission bits are now in force for this process.
    bool in_force() const { return ::geteuid() != 0; }

  private:
    bool active_ = false;
};
#endif

}  // namespace veldrim::records::test_support
