/*
 * Writes a variable's variance shares as a small comma-separated table. build_heading_text starts
 * the heading with a quote and the packed name, and write_percentage_table completes it with the
 * fixed tail before the three value records.
 */
#include "report/percentage_table.hpp"

#include <cstring>
#include <string>

#include "records/fields.hpp"
#include "records/stream.hpp"
#include "report/report_texts.hpp"

namespace veldrim::report {

void build_heading_text(std::string_view name, HeadingText& heading) {
    // A name field of "A B" and blanks gives a quote and AB, length 3. No terminating zero is
    // stored, so length alone marks the end.
    heading.text[0] = '"';
    heading.length = 1;
    for (char c : name.substr(0, model::kShownNameLength)) {
        if (c != ' ' && c != '"') heading.text[heading.length++] = c;
    }
}

void write_percentage_table(records::Stream& table, const HeadingText& heading, float geochemical,
                            float sampling, float analytical) {
    // Sized for the longest name; a shorter one leaves the end of the array unused.
    char chars[kHeadingNameLength + kHeadingTail.size()];
    std::memcpy(chars, heading.text, static_cast<std::size_t>(heading.length));
    std::memcpy(chars + heading.length, kHeadingTail.data(), kHeadingTail.size());
    records::write_wrapped(
        table, sizeof chars,
        std::string_view(chars, static_cast<std::size_t>(heading.length) + kHeadingTail.size()));

    records::Record r;
    r.fixed(geochemical, 9, 6).text(texts::kGeochemicalLabel);
    table.write_record(r.view());
    r.clear();
    r.fixed(sampling, 9, 6).text(texts::kSamplingLabel);
    table.write_record(r.view());
    r.clear();
    r.fixed(analytical, 9, 6).text(texts::kAnalyticalLabel);
    table.write_record(r.view());
}

}  // namespace veldrim::report
