#include "records/stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include <cerrno>
#include <cstring>

#include "records/failure.hpp"

namespace veldrim::records {

namespace {

// Files are byte streams everywhere: no translation of line ends, no inheritance by children.
#ifdef _WIN32
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
#else
// Without waiting: opening a FIFO for reading alone would wait for a writer.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK;
#endif

// A file that never ends (a FIFO, a device) would hang the run or lose its records: only regular
// files are taken. Returns 0 for a regular file, which then reads and writes as usual; -1 for
// any other; the system's error number when it cannot tell.
int refuse_unless_regular(int fd) {
#ifdef _WIN32
    return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_DISK ? 0 : -1;
#else
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return -1;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
#endif
}

bool write_access_refused(int e) {
    return e == EACCES || e == EROFS || e == EPERM || e == ETXTBSY || e == EISDIR;
}

#ifdef _WIN32
// Windows has no inode numbers in stat: a file is its volume and its file index.
std::optional<FileIdentity> identity_of_handle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}
#else
FileIdentity identity_from(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
#endif

#ifdef _WIN32
// The name's bytes read as text in the code page; none when they are not.
std::optional<std::wstring> widened(const std::string& name, unsigned code_page) {
    if (name.empty()) return std::wstring();
    const int size = static_cast<int>(name.size());
    int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), n) !=
        n)
        return std::nullopt;
    return wide;
}
#endif

}  // namespace

std::optional<FileIdentity> identity_of_path(const std::string& path) {
    if (path.empty()) return std::nullopt;
#ifdef _WIN32
    // Opened with no access at all, only to ask for its identity; never created.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> id = identity_of_handle(h);
    CloseHandle(h);
    return id;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return identity_from(st);
#endif
}

// The way out of a run, failed or not: a failure is already being told, so what goes wrong here
// can no longer be.
Stream::~Stream() {
    if (fd_ < 0) return;
    if (writable_ && out_len_ > 0) (void)put_bytes(out_, out_len_);
    if (!console_) ::close(fd_);
}

void Stream::open(const std::string& name, [[maybe_unused]] unsigned code_page) {
    close();
    name_ = "file \"" + name + "\"";
    int first_error = 0;
    int fd = -1;
#ifdef _WIN32
    std::optional<std::wstring> wide;
    if (code_page != 0) wide = widened(name, code_page);
    const bool valid = code_page == 0 || wide.has_value();
    auto open_as = [&](int flags) {
        return wide ? ::_wopen(wide->c_str(), flags | kOpenFlags, 0666)
                    : ::open(name.c_str(), flags | kOpenFlags, 0666);
    };
#else
    const bool valid = true;
    auto open_as = [&](int flags) { return ::open(name.c_str(), flags | kOpenFlags, 0666); };
#endif
    if (valid && name.find('\0') == std::string::npos) {
        fd = open_as(O_RDWR | O_CREAT);
        readable_ = writable_ = fd >= 0;
        if (fd < 0) {
            first_error = errno;
            if (write_access_refused(first_error)) {
                fd = open_as(O_RDONLY);
                readable_ = fd >= 0;
                if (fd < 0 && errno == EACCES) {
                    fd = open_as(O_WRONLY | O_CREAT);
                    writable_ = fd >= 0;
                }
            }
        }
    } else {
        first_error = EINVAL;
    }
    if (fd < 0) fail("cannot be opened", first_error);
    if (int e = refuse_unless_regular(fd); e != 0) {
        ::close(fd);
        if (e < 0) fail("is not a regular file");
        fail("cannot be examined", e);
    }
    fd_ = fd;
    replaced_ = false;
    lines_read_ = 0;
    in_pos_ = in_len_ = 0;
    in_eof_ = false;
    out_len_ = 0;
}

void Stream::close() {
    if (fd_ < 0) return;
    flush();
    int fd = fd_;
    fd_ = -1;
    if (!console_ && ::close(fd) != 0) fail("cannot be closed", errno);
}

void Stream::attach_console_input(int fd, Stream& output_first) {
    name_ = "standard input";
    fd_ = fd;
    console_ = readable_ = true;
    output_first_ = &output_first;
}

void Stream::attach_console_output(int fd) {
    name_ = "standard output";
    fd_ = fd;
    console_ = writable_ = true;
    replaced_ = true;  // the console is never truncated
}

unsigned Stream::typed_text_code_page() const {
#ifdef _WIN32
    DWORD mode = 0;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (console_ && fd_ >= 0 && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode))
        return GetConsoleCP();
#endif
    return 0;
}

FileIdentity Stream::identity() const {
#ifdef _WIN32
    std::optional<FileIdentity> id =
        identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)));
    if (!id) fail("cannot be examined");
    return *id;
#else
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("cannot be examined", errno);
    return identity_from(st);
#endif
}

void Stream::rewind() {
    flush();
    if (::lseek(fd_, 0, SEEK_SET) < 0) fail("cannot be set back to its start", errno);
    in_pos_ = in_len_ = 0;
    in_eof_ = false;
    lines_read_ = 0;
}

bool Stream::fill() {
    if (in_eof_) return false;
    if (!readable_) fail("cannot be read: it is open for writing only");
    for (;;) {
        ssize_t n = ::read(fd_, in_, kBufferSize);
        if (n > 0) {
            in_pos_ = 0;
            in_len_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            in_eof_ = true;
            return false;
        }
        if (errno != EINTR) fail("cannot be read", errno);
    }
}

void Stream::write_record(std::string_view text) {
    // Refused at once, not when the buffer goes out: a run must not end with the record lost.
    if (!writable_) fail("cannot be written: write access to it was refused when it was opened");
    if (out_len_ + text.size() + 2 > kBufferSize) flush();
    if (text.size() + 2 > kBufferSize) {
        write_bytes(text.data(), text.size());
        write_bytes("\r\n", 2);
        return;
    }
    std::memcpy(out_ + out_len_, text.data(), text.size());
    out_len_ += text.size();
    out_[out_len_++] = '\r';
    out_[out_len_++] = '\n';
}

void Stream::flush() {
    if (out_len_ == 0) return;
    std::size_t n = out_len_;
    out_len_ = 0;
    write_bytes(out_, n);
}

void Stream::write_bytes(const char* p, std::size_t n) {
    if (!writable_) fail("cannot be written: write access to it was refused when it was opened");
    if (int e = put_bytes(p, n); e != 0) fail("cannot be written", e);
}

int Stream::put_bytes(const char* p, std::size_t n) noexcept {
    if (!replaced_) {
        // The first record written replaces whatever the file held before.
        replaced_ = true;
        // Back to the start too: reading may have moved the position, and writing there would
        // leave a hole in front of the records.
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return errno;
    }
    while (n > 0) {
        ssize_t w = ::write(fd_, p, write_count(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

void Stream::fail(std::string_view what, int error_number) const {
    records::fail(name_, what, error_number);
}

}  // namespace veldrim::records
