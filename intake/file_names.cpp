/*
 * Turns the variable names of the header into names for the output files and lists them in a work
 * file. Each header field is reduced to a stem by make_stem, and output_file_name joins the stem
 * to a suffix, stepping around device names. The work file holds two names per variable in header
 * order, the report and then the table.
 */
#include "intake/file_names.hpp"

#include <array>

#include "intake/run_files.hpp"
#include "records/ascii_case.hpp"
#include "records/fields.hpp"
#include "records/stream.hpp"

namespace veldrim::intake {

namespace {

bool is_reserved_device_name(std::string_view base) {
    static constexpr std::array<std::string_view, 22> kDevices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (std::string_view d : kDevices)
        if (records::equals_ignoring_ascii_case(base, d)) return true;
    return false;
}

}  // namespace

// Drops blanks and ASCII punctuation except ' ` and ~. Control characters and bytes above 0x7E are
// kept, so letters of a national code page survive.
bool is_removed_character(unsigned char c) {
    if (c == ' ') return true;
    if (c < 0x21 || c > 0x7E) return false;
    if (c == '\'' || c == '`' || c == '~') return false;
    bool letter_or_digit =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return !letter_or_digit;
}

// The limit counts kept characters only: "Cu (mg/kg)" gives "Cumgkg", 6 characters. The result
// points into the caller's buffer and lasts until that buffer is filled again.
std::string_view make_stem(std::string_view field, StemBuffer& stem) {
    int length = 0;
    for (char c : field) {
        if (is_removed_character(static_cast<unsigned char>(c))) continue;
        if (length == model::kMaxNameLength) break;
        stem[length++] = c;
    }
    return {stem, static_cast<std::size_t>(length)};
}

std::string output_file_name(std::string_view stem, std::string_view suffix) {
    std::string name(stem);
    std::size_t dot = suffix.find('.');
    // Windows reserves a device name whatever extension follows, so the part before the first dot
    // is compared: stem "con" with a suffix ".X" becomes "con_.X".
    std::string base = name + std::string(suffix.substr(0, dot));
    if (is_reserved_device_name(base)) name += '_';
    name += suffix;
    return name;
}

void write_file_names_work_file(records::Stream& file, const HeaderLine& header, int variables,
                                const CommaPositions& commas) {
    file.open(std::string(kFileNamesWorkFile));
    StemBuffer stem_buffer;
    for (int j = 1; j <= variables; ++j) {
        // Both names must be built before the next turn, which overwrites the buffer behind stem.
        std::string_view stem = make_stem(header_field(header, commas, j), stem_buffer);
        records::write_wrapped(file, model::kFileNameLength, output_file_name(stem, kReportSuffix));
        records::write_wrapped(file, model::kFileNameLength, output_file_name(stem, kTableSuffix));
    }
    file.close();
}

}  // namespace veldrim::intake
