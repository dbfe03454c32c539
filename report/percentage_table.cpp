#include "report/percentage_table.hpp"

#include <cstring>
#include <string>

#include "records/fields.hpp"
#include "records/stream.hpp"
#include "report/report_texts.hpp"

namespace veldrim::report {

void set_heading_tail(HeadingTail& e1) {
    constexpr std::string_view tail = "_RANOVA%\",\"Variance\"";
    static_assert(tail.size() == kHeadingTailLength);
    std::memcpy(e1, tail.data(), tail.size());
}

void build_heading_text(const intake::NameField& field, HeadingText& heading) {
    char af[intake::kFieldLength];
    std::memcpy(af, field, sizeof af);
    heading.ff[0] = '"';
    heading.ncf = 1;
    for (char c : af) {
        if (c != ' ' && c != '"') heading.ff[heading.ncf++] = c;
    }
}

void write_percentage_table(app::Stream& table, const HeadingText& heading, const HeadingTail& e1,
                            float geochemical, float sampling, float analytical) {
    char chars[kHeadingNameLength + kHeadingTailLength];
    std::memcpy(chars, heading.ff, static_cast<std::size_t>(heading.ncf));
    std::memcpy(chars + heading.ncf, e1, sizeof e1);
    app::write_single_characters(
        table, sizeof chars,
        std::string_view(chars, static_cast<std::size_t>(heading.ncf) + sizeof e1));

    app::Record r;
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
