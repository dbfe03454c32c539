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

    ProgramFolder dir;
    dir.write(data_name, data);
    RunResult r = run_program(dir, slurp(kSource / answers_path), 600);

    EXPECT_EQ(std::to_string(r.exit_status) + "\n", slurp(expected / "exit_status"));
    EXPECT_TRUE(same_bytes("standard output", slurp(expected / "stdout"), r.out));
    EXPECT_TRUE(same_bytes("standard error", slurp(expected / "stderr"), r.err));

    // The folder's names are the program's bytes on every platform (ProgramFolder undoes the
    // code page of a Greek Windows); the stored names escape them.
    std::vector<std::pair<std::string, std::string>> stored;  // name bytes, stored name
    for (const auto& entry : fs::directory_iterator(expected / "files")) {
        const std::string name = entry.path().filename().string();
        stored.emplace_back(unescape(name), name);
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
