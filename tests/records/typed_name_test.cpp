// The data file's name as typed: at a Windows console it arrives in the console's code page and
// must name the file it names there; elsewhere its bytes are the name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/free_read.hpp"
#include "records/stream.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/temp_folder.hpp"

namespace veldrim::records {
namespace {

namespace fs = std::filesystem;

// "ΔΕΔΟΜΕΝΑ δοκιμής.csv" as a Greek console hands it over: code page 737.
const std::string kTyped737 = "\x83\x84\x83\x8E\x8B\x84\x8C\x80 \x9B\xA6\xA1\xA0\xA3\xE3\xAA.csv";

class TypedName : public test_support::ScratchDir {
  protected:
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
};

#ifdef _WIN32

// The same name in UTF-16, as the file system holds it.
const std::wstring kWide =
    L"\u0394\u0395\u0394\u039F\u039C\u0395\u039D\u0391 "
    L"\u03B4\u03BF\u03BA\u03B9\u03BC\u03AE\u03C2.csv";

TEST_F(TypedName, BytesInTheConsoleCodePageOpenTheFileOfThatName) {
    test::write_bytes(fs::path(kWide), "Cu,Site,\r\n1,1\r\n");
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
    Stream console_out;
    console_out.attach_console_output(1);
    Stream console_in;
    console_in.attach_console_input(0, console_out);
    EXPECT_EQ(console_in.typed_text_code_page(), 0u);
    write_file(kTyped737, "Cu,Site,\r\n1,1\r\n");
    Stream s;
    s.open(kTyped737, console_in.typed_text_code_page());
    EXPECT_EQ(first_record(s), "Cu,Site,");
    s.close();
    EXPECT_EQ(files(), 1);
}

#endif

}  // namespace
}  // namespace veldrim::records
