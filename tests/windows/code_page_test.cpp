// The Windows programs meet their users on a Greek Windows: ANSI code page 1253 for the 8-bit
// file interface, OEM code page 737 for the console. The suite runs them so (Wine with a Greek
// locale); elsewhere its cases on Greek file names would prove nothing.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "records/stream.hpp"
#include "tests/support/scratch_dir.hpp"

namespace veldrim::records {
namespace {

TEST(GreekWindows, CodePagesAre1253And737) {
    EXPECT_EQ(GetACP(), 1253u) << "not a Greek Windows (under Wine: LANG=el_GR.UTF-8, generated)";
    EXPECT_EQ(GetOEMCP(), 737u);
}

class GreekFileNames : public test_support::ScratchDir {};

// Windows-1253 bytes given to the 8-bit interface name the file of those Greek letters, whose
// letter case the file system ignores as it does for Latin letters.
TEST_F(GreekFileNames, NameTheFileOfTheirLetters) {
    Stream s;
    s.open("\xD6\xE5X.TXT");  // capital phi, small epsilon
    s.write_record("x");
    s.close();
    EXPECT_TRUE(std::filesystem::exists(L"\u03A6\u03B5X.TXT"));
    const auto id = identity_of_path("\xD6\xE5X.TXT");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(identity_of_path("\xF6\xC5x.txt"), id);  // small phi, capital epsilon
}

}  // namespace
}  // namespace veldrim::records
