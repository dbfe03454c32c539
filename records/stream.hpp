#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A file or a console stream of text records. Bytes pass unchanged both ways; the record end
// written is CR LF. Every failure of an operation throws a Failure (records/failure.hpp). A stream
// belongs to the run that uses it: when it goes, it writes out the records it still holds, so a
// run that fails keeps every record completed before the failure.

namespace veldrim::records {

inline constexpr int kEof = -1;

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file that a path names now, without creating anything; none when the
// path names no file.
std::optional<FileIdentity> identity_of_path(const std::string& path);

class Stream {
  public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();  // writes out what it holds and closes the file; errors are no longer told

    // Opens a file by the opening rules: for reading and writing, created when missing, never
    // emptied by the opening; read-only when write access is refused, write-only when reading is.
    // A file that is not a regular file (on Windows: a disk file) fails the run. On Windows, a
    // code page other than 0 says that the name's bytes are text in that code page: the file is
    // then opened by the name's UTF-16 form.
    void open(const std::string& name, unsigned code_page = 0);
    void close();

    // The console: input and output by file descriptor. Before the console input is read, the
    // console output given is written out, so that each question is visible before the wait.
    void attach_console_input(int fd, Stream& output_first);
    void attach_console_output(int fd);

    // The code page of the bytes that this console input hands over for typed text, where they
    // differ from the bytes the file functions take: on Windows, when the stream is a console,
    // its input code page (737 on a Greek Windows, while file names are read in 1253). 0
    // otherwise: typed bytes then name files as they are, and always on Linux.
    unsigned typed_text_code_page() const;

    // How messages name the stream: file "NAME", standard input, standard output.
    const std::string& name() const { return name_; }
    FileIdentity identity() const;

    // Sets the file back to its start for reading.
    void rewind();

    // Called by every read form before it takes anything: a console read first writes out the
    // console, so that each question is visible before the wait, and a refused write fails the
    // run there.
    void begin_read() {
        if (output_first_ != nullptr) output_first_->flush();
    }

    // Reading, byte by byte through a buffer.
    int peek() {
        if (in_pos_ == in_len_ && !fill()) return kEof;
        return in_[in_pos_];
    }
    int get() {
        if (in_pos_ == in_len_ && !fill()) return kEof;
        int c = in_[in_pos_++];
        if (c == '\n') ++lines_read_;
        return c;
    }
    // The bytes read ahead and not yet taken (refilled when none are left; empty at the end of
    // the file), and taking the first n of them, which hold `line_feeds` line feeds.
    std::string_view buffered() {
        if (in_pos_ == in_len_ && !fill()) return {};
        return {reinterpret_cast<const char*>(in_ + in_pos_), in_len_ - in_pos_};
    }
    void take(std::size_t n, long line_feeds = 0) {
        in_pos_ += n;
        lines_read_ += line_feeds;
    }
    // Number of the record that the next byte belongs to, counted from 1.
    long record_number() const { return lines_read_ + 1; }

    // Writes one record: the text and the record end.
    void write_record(std::string_view text);
    void flush();

    // The failure convention, naming this stream.
    [[noreturn]] void fail(std::string_view what, int error_number = 0) const;

  private:
    bool fill();
    void write_bytes(const char* p, std::size_t n);
    int put_bytes(const char* p, std::size_t n) noexcept;  // 0, or the system's error number

    int fd_ = -1;
    std::string name_;
    bool console_ = false;            // the file descriptor is not the stream's to close
    Stream* output_first_ = nullptr;  // written out before this stream is read
    bool readable_ = false;
    bool writable_ = false;
    bool replaced_ = false;  // the first record written has replaced the old contents
    long lines_read_ = 0;

    static constexpr std::size_t kBufferSize = 1 << 16;
    unsigned char in_[kBufferSize];
    std::size_t in_pos_ = 0;
    std::size_t in_len_ = 0;
    bool in_eof_ = false;
    char out_[kBufferSize];
    std::size_t out_len_ = 0;
};

}  // namespace veldrim::records
