#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder for a test's files, and whole files written and read as bytes.

namespace veldrim::test {

void write_bytes(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes; a missing file fails the test and gives no bytes.
std::string read_bytes(const std::filesystem::path& path);

// A fresh temporary folder, removed again with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names of the regular files in the folder, sorted.
    std::vector<std::string> files() const;

  private:
    std::filesystem::path path_;
};

}  // namespace veldrim::test
