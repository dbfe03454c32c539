#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/stream.hpp"
#include "tests/support/temp_folder.hpp"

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
            std::filesystem::current_path(parent);
            return;
        }
        folder_.emplace();
        set_dir_variable(folder_->path().string());
        // Open to everyone: the permission tests may run under another user id.
        std::filesystem::permissions(folder_->path(), std::filesystem::perms::all);
        std::filesystem::current_path(folder_->path());
    }

    void TearDown() override {
        streams_.clear();
        std::filesystem::current_path(old_cwd_);
        if (!folder_) return;
        set_dir_variable("");
        folder_.reset();
    }

    static void write_file(const std::string& name, std::string_view bytes) {
        veldrim::test::write_bytes(name, bytes);
    }

    static std::string read_file(const std::string& name) {
        return veldrim::test::read_bytes(name);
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
    std::optional<veldrim::test::TempFolder> folder_;  // none in a death test's child on Windows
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
