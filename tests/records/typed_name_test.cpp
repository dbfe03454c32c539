// The data file's name as typed: at a Windows console it arrives in the console's code page and
// must name the file it names there; elsewhere its bytes are the name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::records {
namespace {

namespace fs = std::filesystem;

// "ΔΕΔΟΜΕΝΑ δοκιμής.csv" as a Greek console hands it over: code page 737.
const std::string kTyped737 = "\x83\x84\x83\x8E\x8B\x84\x8C\x80 \x9B\xA6\xA1\xA0\xA3\xE3\xAA.csv";

// A folder of its own as the working directory; standard C++ only, so that the Windows build
// compiles it as it stands.
class TypedName : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = fs::current_path();
        std::random_device random;
        dir_ = fs::temp_directory_path() / ("veldrim-typed-" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directory(dir_));
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static void write(const fs::path& name, const std::string& bytes) {
        std::ofstream f(name, std::ios::binary);
        f << bytes;
        ASSERT_TRUE(f.good());
    }

    static std::string first_record(Stream& s) {
        char buf[8];
        if (!read_fixed_or_end(s, buf, 8)) return "EOF";
        return std::string(buf, 8);
    }

    static int files() {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++n;
        return n;
    }

  private:
    fs::path old_;
    fs::path dir_;
};

#ifdef _WIN32

// The same name in UTF-16, as the file system holds it.
const std::wstring kWide =
    L"\u0394\u0395\u0394\u039F\u039C\u0395\u039D\u0391 "
    L"\u03B4\u03BF\u03BA\u03B9\u03BC\u03AE\u03C2.csv";

TEST_F(TypedName, BytesInTheConsoleCodePageOpenTheFileOfThatName) {
    write(fs::path(kWide), "Cu,Site,\r\n1,1\r\n");
    Stream s;
    s.open(kTyped737, 737);
    EXPECT_EQ(first_record(s), "Cu,Site,");
    s.close();
    EXPECT_EQ(files(), 1);  // nothing created under another name
}

TEST_F(TypedName, AMissingGreekNameIsCreatedUnderThatName) {
    {
        Stream s;
        s.open(kTyped737, 737);
        EXPECT_EQ(first_record(s), "EOF");
    }
    EXPECT_TRUE(fs::exists(fs::path(kWide)));
    EXPECT_EQ(files(), 1);
}

#else

TEST_F(TypedName, BytesAreTheNameAsTheyAre) {
    EXPECT_EQ(typed_text_code_page(), 0u);
    write(kTyped737, "Cu,Site,\r\n1,1\r\n");
    Stream s;
    s.open(kTyped737, typed_text_code_page());
    EXPECT_EQ(first_record(s), "Cu,Site,");
    s.close();
    EXPECT_EQ(files(), 1);
}

#endif

}  // namespace
}  // namespace veldrim::records
