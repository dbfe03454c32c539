/*
 * Builds the one-line message that a Failure carries and writes text straight to a file
 * descriptor.
 */
#include "records/failure.hpp"

#include <unistd.h>

#include <cstring>

namespace veldrim::records {

void write_standard_error(int fd, std::string_view text) noexcept {
    const char* p = text.data();
    std::size_t n = text.size();
    while (n > 0) {
        // A write may take only part of the text, so the loop resumes behind it.
        ssize_t w = ::write(fd, p, write_count(n));
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void fail(std::string_view file, std::string_view what, int error_number) {
    std::string message = "veldrim: ";
    message.append(file);
    message += ": ";
    message.append(what);
    // Zero means there is no system reason to add.
    if (error_number != 0) {
        message += ": ";
        message += std::strerror(error_number);
    }
    message += '\n';
    throw Failure(std::move(message));
}

}  // namespace veldrim::records
