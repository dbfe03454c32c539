#include "intake/file_names.hpp"

#include <array>

#include "records/ascii_case.hpp"
#include "records/fields.hpp"
#include "records/stream.hpp"
#include "intake/run_files.hpp"

namespace veldrim::intake {

namespace {

bool is_reserved_device_name(std::string_view base) {
    static constexpr std::array<std::string_view, 22> kDevices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (std::string_view d : kDevices)
        if (app::equals_ignoring_ascii_case(base, d)) return true;
    return false;
}

}  // namespace

bool is_removed_character(unsigned char c) {
    if (c == ' ') return true;
    if (c < 0x21 || c > 0x7E) return false;
    if (c == '\'' || c == '`' || c == '~') return false;
    bool letter_or_digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return !letter_or_digit;
}

std::string_view make_stem(std::string_view field, StemBuffer& ff) {
    int nc = 0;
    for (char c : field) {
        if (is_removed_character(static_cast<unsigned char>(c))) continue;
        if (nc == kMaxNameLength) break;
        ff[nc++] = c;
    }
    return {ff, static_cast<std::size_t>(nc)};
}

std::string output_file_name(std::string_view stem, std::string_view suffix) {
    std::string name(stem);
    std::size_t dot = suffix.find('.');
    std::string base = name + std::string(suffix.substr(0, dot));
    if (is_reserved_device_name(base)) name += '_';
    name += suffix;
    return name;
}

void printf(const HeaderLine& af, StemBuffer& ff, int ncol, const CommaPositions& ikoma) {
    static app::Stream ctl;  // its buffers are too large for the stack
    ctl.open(std::string(kFileTpCtl));
    for (int j = 1; j <= ncol; ++j) {
        std::string_view stem = make_stem(header_field(af, ikoma, j), ff);
        app::write_single_characters(ctl, kFileNameLength, output_file_name(stem, kReportSuffix));
        app::write_single_characters(ctl, kFileNameLength, output_file_name(stem, kTableSuffix));
    }
    ctl.close();
}

}  // namespace veldrim::intake
