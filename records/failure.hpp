#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The failure convention: a failed file or console operation ends the run with a message on the
// standard error stream that names the file, what went wrong and the system's reason.

namespace veldrim::records {

// Thrown where the operation fails and carried up to the end of the run, which writes the
// message once every stream of the run has written out what it holds.
class Failure {
  public:
    explicit Failure(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }  // a whole line, its LF included

  private:
    std::string message_;
};

[[noreturn]] void fail(std::string_view file, std::string_view what, int error_number = 0);

// The count of one write call: Windows takes an unsigned int, so at most a gigabyte at a time.
inline unsigned write_count(std::size_t n) {
    constexpr std::size_t kMax = std::size_t{1} << 30;
    return static_cast<unsigned>(n < kMax ? n : kMax);
}

// Writes text on the standard error stream given; nothing is left to tell a refusal to.
void write_standard_error(int fd, std::string_view text) noexcept;

}  // namespace veldrim::records
