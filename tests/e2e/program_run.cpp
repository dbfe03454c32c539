/*
 * Runs the program under test in a child process inside a test folder and collects its console
 * output and exit status. Input comes from a file, from a pipe fed step by step, or from a
 * pseudo-terminal that answers each prompt as it appears. Piped runs go through start_in_folder
 * and are read by pump() until both streams end; the child is waited for after that. File names
 * are held as the bytes the program uses and are converted at the disk boundary when
 * VELDRIM_RUNNER is set, which also puts a runner in front of the command. The remaining helpers
 * build answers, split records and encode expected Greek text.
 */
#include "tests/e2e/program_run.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace veldrim::test {

namespace fs = std::filesystem;

// Callers pass names in the program's bytes; write, read and exists all come through here, so the
// conversion happens in one place.
fs::path ProgramFolder::operator/(const std::string& name) const {
    return path() / name_on_disk(name);
}

void ProgramFolder::write(const std::string& name, const std::string& bytes) const {
    write_bytes(*this / name, bytes);
}

std::string ProgramFolder::read(const std::string& name) const {
    return read_bytes(*this / name);
}

bool ProgramFolder::exists(const std::string& name) const {
    return fs::exists(*this / name);
}

std::vector<std::string> ProgramFolder::files() const {
    std::vector<std::string> names;
    // Subfolders are neither listed nor entered.
    for (auto& entry : fs::directory_iterator(path()))
        if (entry.is_regular_file())
            names.push_back(name_for_program(entry.path().filename().string()));
    // Directory order is unspecified, so sorting is what lets tests compare whole lists. It comes
    // after the conversion and therefore follows the program's bytes, not those on disk.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string& program_path() {
    // Settled at the first call: a later change of VELDRIM_PROGRAM in the same process has no
    // effect.
    static const std::string path = [] {
        const char* env = std::getenv("VELDRIM_PROGRAM");
        return std::string(env != nullptr ? env : VELDRIM_PROGRAM_PATH);
    }();
    return path;
}

bool runs_on_windows() {
    // Being set is enough; even an empty value counts.
    return std::getenv("VELDRIM_RUNNER") != nullptr;
}

namespace {

// The letters of Windows-1253 from 0x80 up; 0 where the code page has none.
constexpr char16_t kCp1253[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,       // 0x98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // 0xB8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // 0xC0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // 0xC8
    0x03A0, 0x03A1, 0,      0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // 0xD0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // 0xD8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // 0xE0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // 0xE8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // 0xF0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0,       // 0xF8
};

// Handles letters from 0x80 up, which the table's entries all are; ASCII is copied by the callers.
// U+0391 becomes CE 91 and U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char16_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::string name_on_disk(const std::string& program_bytes) {
    if (!runs_on_windows()) return program_bytes;
    std::string out;
    for (char ch : program_bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (char16_t c = kCp1253[b - 0x80]; c != 0) {
            append_utf8(out, c);
        } else {
            // The failure is recorded but does not leave the function, so the name continues
            // without this byte.
            ADD_FAILURE() << "byte " << int{b} << " is no letter of Windows-1253";
        }
    }
    return out;
}

// The inverse of name_on_disk: the UTF-8 bytes CE 91 match the table at 0x41 and become the single
// byte 0xC1.
std::string name_for_program(const std::string& disk_name) {
    if (!runs_on_windows()) return disk_name;
    std::string out;
    for (std::size_t i = 0; i < disk_name.size();) {
        std::size_t length = 1;
        std::string letter = disk_name.substr(i, 1);
        auto lead = static_cast<unsigned char>(disk_name[i]);
        if (lead >= 0x80) {
            // The lead byte tells the length. Two and three bytes cover all letters in the table;
            // anything longer finds no match and is reported below.
            length = lead >= 0xE0 ? 3 : 2;
            letter = disk_name.substr(i, length);
            bool found = false;
            for (int b = 0; b < 128 && !found; ++b) {
                std::string encoded;
                // Gaps in the code page leave encoded empty, and the test below skips them.
                if (kCp1253[b] != 0) append_utf8(encoded, kCp1253[b]);
                if (!encoded.empty() && encoded == letter) {
                    letter = std::string(1, static_cast<char>(0x80 + b));
                    found = true;
                }
            }
            if (!found)
                ADD_FAILURE() << "a name on disk holds no Windows-1253 letter: " << disk_name;
        }
        out += letter;
        i += length;
    }
    return out;
}

// Returns the child's process id to the parent, or -1 if the fork failed. An empty command means
// the program under test, and a negative in, out or err leaves that stream as the parent has it.
int start_in_folder(const ProgramFolder& folder, int in, int out, int err,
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
    // Pointers are taken once words is complete, because adding a word could move the strings and
    // leave earlier pointers dangling.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    // _exit leaves without running the parent's exit handlers or flushing its copied stdio
    // buffers. Status 127 follows the shell's sign for a command that could not be started.
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    // The parent's pipe ends must go: a child holding the write end of its own input would never
    // see that input end.
    for (int fd : close_in_child) ::close(fd);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

namespace {

// One read at most. Nothing is appended at end of file or on an error, and pump() takes that as
// the end of the stream.
void drain(int fd, std::string& into) {
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) into.append(buf, static_cast<std::size_t>(n));
}

std::chrono::steady_clock::time_point after_seconds(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

}  // namespace

// A negative in asks for a pipe that feed() writes to. Otherwise the descriptor is the child's
// input and still belongs to the caller, who closes it.
RunningProgram::RunningProgram(const ProgramFolder& folder, int in) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that has gone fails feed(), not the test program
    int in_pipe[2] = {-1, -1};
    int out_pipe[2];
    int err_pipe[2];
    if ((in < 0 && ::pipe(in_pipe) != 0) || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    if (in < 0) {
        pid_ = start_in_folder(folder, in_pipe[0], out_pipe[1], err_pipe[1],
                               {in_pipe[1], out_pipe[0], err_pipe[0]});
        ::close(in_pipe[0]);
        in_ = in_pipe[1];
    } else {
        pid_ = start_in_folder(folder, in, out_pipe[1], err_pipe[1], {out_pipe[0], err_pipe[0]});
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent's copies of the write ends are closed by now; while one stayed open, reading
    // would never reach end of file.
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

RunningProgram::~RunningProgram() {
    // finish() sets pid_ to -1, so this applies to a run abandoned before it. The kill comes first
    // because waiting for a child that still expects input could hang.
    if (pid_ > 0) {
        kill_child();
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0) ::close(fd);
}

void RunningProgram::kill_child() {
    ::kill(pid_, SIGKILL);
}

void RunningProgram::feed(const std::string& bytes) {
    ASSERT_GE(in_, 0) << "the input is not a pipe, or has ended";
    // A pipe takes small inputs whole; a child that reads nothing more makes this fail, not hang.
    ASSERT_EQ(::write(in_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Returns whether a stream is still open, which includes a wait that brought nothing, so callers
// need a deadline of their own. Both streams are served in one call, since a child blocked on a
// full error pipe would never finish its output.
bool RunningProgram::pump(int wait_ms) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    for (auto& f : fds)
        if (f.fd < 0) f.events = 0;
    if (out_ < 0 && err_ < 0) return false;
    if (::poll(fds, 2, wait_ms) <= 0) return true;
    for (int k = 0; k < 2; ++k) {
        // A hang-up also sets revents. Data still in the pipe is read first, and the descriptor is
        // closed when a read brings nothing more.
        if (fds[k].fd < 0 || fds[k].revents == 0) continue;
        std::string& into = k == 0 ? result_.out : result_.err;
        std::size_t before = into.size();
        drain(fds[k].fd, into);
        if (into.size() == before) {
            ::close(fds[k].fd);
            (k == 0 ? out_ : err_) = -1;
        }
    }
    return out_ >= 0 || err_ >= 0;
}

// size counts from the start of the run, not from the last call. The text may be shorter if the
// stream ends or the time runs out, so the caller has to check it.
const std::string& RunningProgram::output_until(std::size_t size, int timeout_seconds) {
    auto deadline = after_seconds(timeout_seconds);
    while (result_.out.size() < size && out_ >= 0 && std::chrono::steady_clock::now() < deadline)
        pump(100);
    return result_.out;
}

RunResult RunningProgram::finish(int timeout_seconds) {
    // Closing the pipe is what tells the child that its input has ended.
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    auto deadline = after_seconds(timeout_seconds);
    // Reading goes on to the end of both streams before waitpid; waiting first could deadlock with
    // a child blocked on a full pipe.
    while (pump(100)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill_child();
            break;
        }
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal, the kill after a timeout included, reports -1.
    result_.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result_;
}

RunResult run_program(const ProgramFolder& folder, const std::string& input, int timeout_seconds) {
    // The input lies in the run's own folder while the program works and is removed afterwards, so
    // files() does not list it later.
    folder.write(".stdin", input);
    int in = ::open((folder.path() / ".stdin").c_str(), O_RDONLY);
    RunResult result;
    {
        // The child has its own copy of the descriptor once this returns, so the parent can close
        // its copy at once.
        RunningProgram run(folder, in);
        ::close(in);
        result = run.finish(timeout_seconds);
    }
    ::unlink((folder.path() / ".stdin").c_str());
    return result;
}

namespace {

// The text of a terminal's output without its control sequences (ESC [ ... letter).
std::string without_escapes(const std::string& screen) {
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
            // Stops on the final letter, which the loop's own ++i then passes: ESC [ 2 J a gives
            // "a". A sequence cut off at the end of the text is dropped.
            i += 2;
            while (i < screen.size() && !std::isalpha(static_cast<unsigned char>(screen[i]))) ++i;
            continue;
        }
        text += screen[i];
    }
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// The terminal is the child's input, output and error at once, so messages for standard error
// arrive in out and err stays empty.
RunResult run_at_terminal(const ProgramFolder& folder, const std::vector<std::string>& answers,
                          const std::string& lang, int timeout_seconds) {
    const char* runner = std::getenv("VELDRIM_RUNNER");
    std::vector<std::string> words;
    if (runner != nullptr) words.emplace_back(runner);
    words.push_back(program_path());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string lang_setting = "LANG=" + lang;
    const std::string all_setting = "LC_ALL=" + lang;

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Raw from the start: the console takes each key itself; the line discipline must neither
    // echo what is typed before the console has set the terminal up, nor turn CR into LF.
    termios raw{};
    ::cfmakeraw(&raw);
    int terminal = -1;
    pid_t pid = ::forkpty(&terminal, nullptr, &raw, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
        ::putenv(const_cast<char*>(lang_setting.c_str()));
        ::putenv(const_cast<char*>(all_setting.c_str()));
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    RunResult result;
    std::string screen;
    // How many answers have been sent, which is also the index of the next one.
    std::size_t typed = 0;
    auto deadline = after_seconds(timeout_seconds);
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd fd = {terminal, POLLIN, 0};
        // Waits in steps of 100 ms, so that a silent program still meets the deadline check above.
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(terminal, buf, sizeof buf);
        if (n <= 0) break;  // the terminal's other side has closed: the program has ended
        screen.append(buf, static_cast<std::size_t>(n));
        // The whole screen is stripped again after each read, so a control sequence split between
        // two reads still disappears.
        result.out = without_escapes(screen);
        // Answer number n waits for the n-th ENTER on the screen. At most one answer goes out per
        // read, so keys are not typed far ahead of the prompts.
        if (typed < answers.size() && occurrences(result.out, "ENTER") > typed) {
            // In raw mode the Enter key arrives as CR, and nothing turns it into LF.
            std::string keys = answers[typed++] + "\r";
            if (::write(terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
                break;
        }
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Three answer lines and one empty line. With "data.csv", "1.96" and an empty cl the input is
// "data.csv", "1.96" and two empty lines.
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
        // A wrong record end is reported, yet the record is still returned, so the caller's own
        // comparisons can show more. "A", CR LF, CR LF gives two records, "A" and an empty one.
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
            // Five bits of the lead byte and six of the next: CE 91 gives 0x380 + 0x11 = U+0391.
            cps.push_back((char32_t(b & 0x1F) << 6) |
                          char32_t(static_cast<unsigned char>(s[i + 1]) & 0x3F));
            i += 2;
        }
    }
    return cps;
}

}  // namespace

// Independent of the program's own tables: the code page layouts written out by hand.
std::string cp737(const std::string& utf8) {
    // The position in this string is the offset from 0x80, so the order of the letters matters:
    // the first is 0x80 and the last, the 24th, is 0x97. Small and accented letters are not
    // covered.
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
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const char16_t* end = kCp1253 + 128;
        const char16_t* at = std::find(kCp1253, end, static_cast<char16_t>(c));
        // The search compares 16 bits, so the full code point is checked too; a larger one could
        // otherwise be cut down to a letter of the table.
        if (c > 0xFFFF || at == end)
            ADD_FAILURE() << "no Windows-1253 byte for U+" << std::hex
                          << static_cast<std::uint32_t>(c);
        out += static_cast<char>(0x80 + (at - kCp1253));
    }
    return out;
}

}  // namespace veldrim::test
