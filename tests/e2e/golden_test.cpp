// Whole runs against stored folders: every byte a run leaves (console, exit status, every file)
// must equal what was stored when the outputs were reviewed. The stored folders are written by
// tests/golden/record.py; a name byte outside printable ASCII (and % itself) is stored as %XX.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"

namespace veldrim::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VELDRIM_SOURCE_DIR;

std::string slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ADD_FAILURE() << "bad escape digit " << c;
    return 0;
}

// A stored name back to the bytes the program gave the file system.
std::string unescape(const std::string& stored) {
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '%' && i + 2 < stored.size()) {
            out += static_cast<char>(hex_digit(stored[i + 1]) * 16 + hex_digit(stored[i + 2]));
            i += 2;
        } else {
            out += stored[i];
        }
    }
    return out;
}

// Bytes as failure messages show them: printable ASCII as it is, every other byte as \xNN.
std::string printable(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out;
}

// Windows-1253 bytes 0x80 to 0xFF as Unicode (0 where the code page has no character).
constexpr char16_t kCp1253High[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0000, 0x2030, 0x0000, 0x2039, 0x0000, 0x0000, 0x0000, 0x0000,  // 88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0000, 0x203A, 0x0000, 0x0000, 0x0000, 0x0000,  // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x0000, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // C8
    0x03A0, 0x03A1, 0x0000, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0000,  // F8
};

// The name that a Greek Windows (ANSI code page 1253) gives a file opened by these bytes, as
// Wine then shows it on Linux: the code page's characters in UTF-8.
std::string name_under_greek_windows(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
            continue;
        }
        const char16_t u = kCp1253High[b - 0x80];
        if (u == 0) ADD_FAILURE() << "byte " << int(b) << " has no Windows-1253 character";
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Where two byte strings first differ, with the record (line) around it.
::testing::AssertionResult same_bytes(const std::string& what, const std::string& expected,
                                      const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    const auto mismatch =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
    const std::size_t record = static_cast<std::size_t>(
        std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    auto line_at = [at](const std::string& s) {
        if (at > s.size()) return std::string();
        const std::size_t start = at == 0 ? 0 : s.rfind('\n', at - 1) + 1;
        std::size_t end = std::min(s.find('\n', at), s.size());
        if (end > start && s[end - 1] == '\r') --end;
        return printable(s.substr(start, end - start));
    };
    auto byte_at = [at](const std::string& s) {
        if (at >= s.size()) return std::string("end of file");
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(s[at]));
        return std::string(buf);
    };
    return ::testing::AssertionFailure()
           << what << ": first difference at byte offset " << at << " (record " << record + 1
           << "): stored " << byte_at(expected) << ", run " << byte_at(actual) << "; sizes "
           << expected.size() << " stored, " << actual.size()
           << " run\n  stored record: " << line_at(expected)
           << "\n  run record:    " << line_at(actual);
}

// The parameter names a case folder under tests/golden.
class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, RunLeavesTheStoredFolder) {
    const fs::path case_dir = kSource / "tests" / "golden" / GetParam();
    std::istringstream input(slurp(case_dir / "input.txt"));
    std::string data_path;
    std::string answers_path;
    input >> data_path >> answers_path;
    ASSERT_FALSE(answers_path.empty()) << "input.txt names the data file and the answers";
    const std::string data = slurp(kSource / data_path);
    const std::string data_name = fs::path(data_path).filename().string();
    const fs::path expected = case_dir / "expected";

    TempFolder dir;
    dir.write(data_name, data);
    RunResult r = run_program(dir, slurp(kSource / answers_path), 600);

    EXPECT_EQ(std::to_string(r.exit_status) + "\n", slurp(expected / "exit_status"));
    EXPECT_TRUE(same_bytes("standard output", slurp(expected / "stdout"), r.out));
    EXPECT_TRUE(same_bytes("standard error", slurp(expected / "stderr"), r.err));

    // The stored name of each file as it must appear in the run's folder.
    std::vector<std::pair<std::string, std::string>> stored;  // folder name, stored name
    for (const auto& entry : fs::directory_iterator(expected / "files")) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = unescape(name);
        stored.emplace_back(runs_on_windows() ? name_under_greek_windows(bytes) : bytes, name);
    }
    std::sort(stored.begin(), stored.end());

    std::set<std::string> left;
    for (const std::string& name : dir.files())
        if (name != data_name) left.insert(name);
    EXPECT_TRUE(same_bytes("data file", data, dir.read(data_name)));

    std::set<std::string> wanted;
    for (const auto& [in_folder, name] : stored) wanted.insert(in_folder);
    for (const std::string& name : wanted)
        if (left.count(name) == 0) ADD_FAILURE() << "the run did not leave " << printable(name);
    for (const std::string& name : left)
        if (wanted.count(name) == 0)
            ADD_FAILURE() << "the run left an unexpected file " << printable(name);

    for (const auto& [in_folder, name] : stored) {
        if (left.count(in_folder) == 0) continue;
        EXPECT_TRUE(same_bytes(printable(in_folder), slurp(expected / "files" / name),
                               dir.read(in_folder)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden,
                         ::testing::Values(std::string("example"), std::string("generated")),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace veldrim::test
