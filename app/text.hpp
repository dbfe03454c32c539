#pragma once

#include <string>
#include <string_view>

namespace veldrim::app {

// A blank-padded field as a file name.
inline std::string without_trailing_blanks(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace veldrim::app
