#include "tests/e2e/program_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace veldrim::test {

namespace fs = std::filesystem;

const std::string& program_path() {
    static const std::string path = [] {
        const char* env = std::getenv("VELDRIM_PROGRAM");
        return std::string(env != nullptr ? env : VELDRIM_PROGRAM_PATH);
    }();
    return path;
}

bool runs_on_windows() { return std::getenv("VELDRIM_RUNNER") != nullptr; }

int start_in_folder(const TempFolder& folder, int in, int out, int err,
                    std::initializer_list<int> close_in_child,
                    const std::vector<std::string>& command) {
    // Everything the child needs is made before the fork.
    const char* runner = std::getenv("VELDRIM_RUNNER");
    std::vector<std::string> words;
    if (runner != nullptr) words.emplace_back(runner);
    if (command.empty()) {
        words.push_back(program_path());
    } else {
        words.insert(words.end(), command.begin(), command.end());
    }
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    for (int fd : close_in_child) ::close(fd);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

namespace {

void drain(int fd, std::string& into) {
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) into.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

RunResult run_program(const TempFolder& folder, const std::string& input, int timeout_seconds) {
    folder.write(".stdin", input);
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    int in = ::open((folder.path() / ".stdin").c_str(), O_RDONLY);
    pid_t pid = start_in_folder(folder, in, out_pipe[1], err_pipe[1], {out_pipe[0], err_pipe[0]});
    ::close(in);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, 100);
        if (ready > 0) {
            for (int k = 0; k < 2; ++k) {
                if (fds[k].revents == 0) continue;
                std::string& into = k == 0 ? result.out : result.err;
                std::size_t before = into.size();
                drain(fds[k].fd, into);
                if (into.size() == before) (k == 0 ? out_open : err_open) = false;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::unlink((folder.path() / ".stdin").c_str());
    return result;
}

std::string answers(const std::string& data_file, const std::string& cf, const std::string& cl) {
    return data_file + "\n" + cf + "\n" + cl + "\n\n";
}

std::vector<std::string> records(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos) {
            ADD_FAILURE() << "last record has no record end";
            out.push_back(bytes.substr(start));
            break;
        }
        if (lf == start || bytes[lf - 1] != '\r') ADD_FAILURE() << "record end is not CR LF";
        std::size_t end = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
        out.push_back(bytes.substr(start, end - start));
        start = lf + 1;
    }
    return out;
}

::testing::AssertionResult contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

namespace {

// Decodes UTF-8 into code points (the test texts use one- and two-byte sequences only).
std::vector<char32_t> code_points(const std::string& s) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            cps.push_back(b);
            ++i;
        } else {
            cps.push_back((char32_t(b & 0x1F) << 6) | char32_t(static_cast<unsigned char>(s[i + 1]) & 0x3F));
            i += 2;
        }
    }
    return cps;
}

}  // namespace

// Independent of the program's own tables: the code page layouts written out by hand.
std::string cp737(const std::string& utf8) {
    static const std::u32string capitals = U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ";
    std::string out;
    for (char32_t c : code_points(utf8)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        std::size_t k = capitals.find(c);
        if (k == std::u32string::npos) ADD_FAILURE() << "no code page 737 byte in the test table";
        out += static_cast<char>(0x80 + k);
    }
    return out;
}

std::string cp1253(const std::string& utf8) {
    std::string out;
    for (char32_t c : code_points(utf8)) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c == U'Ά')
            out += static_cast<char>(0xA2);
        else
            out += static_cast<char>(c - 0x2D0);  // Greek block of Windows-1253
    }
    return out;
}

}  // namespace veldrim::test
