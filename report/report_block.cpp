/*
 * Builds a variable's report block record by record and writes it to the collective file and the
 * variable's own file. Value rows are a label followed by figures, each behind a double quote that
 * serves as column separator. Derived figures come from the anova functions at the moment a row is
 * built, and no state is kept between calls, so the order of the block rests on the caller:
 * heading, classical section, robust heading, robust table, robust figures, block end.
 */
#include "report/report_block.hpp"

#include "anova/figures.hpp"
#include "records/fields.hpp"
#include "records/stream.hpp"
#include "report/report_texts.hpp"

namespace veldrim::report {

namespace {

using records::Record;

// Every report figure sits in a right-aligned field after its column separator.
Record& value6(Record& r, float v) {
    return r.text("\"").fixed(v, 15, 6);
}
// Variances get one more decimal than the other figures, in a field of the same 15 characters.
Record& value7(Record& r, float v) {
    return r.text("\"").fixed(v, 15, 7);
}

// A label with the confidence level inside it.
Record& label_with_level(Record& r, std::string_view head, float cl) {
    return r.text(head).fixed(cl, 5, 2).text(texts::kOfConfidenceLevel);
}

void to_both(const ReportFiles& files, const Record& r) {
    files.results.write_record(r.view());
    files.variable.write_record(r.view());
}

// Two records that go to "resultsX.txt" as a pair before the variable's file gets the pair.
void pair_to_both(const ReportFiles& files, const Record& first, const Record& second) {
    files.results.write_record(first.view());
    files.results.write_record(second.view());
    files.variable.write_record(first.view());
    files.variable.write_record(second.view());
}

Record rule(char c) {
    Record r;
    for (int i = 0; i < 81; ++i) r.text(std::string_view(&c, 1));
    return r;
}

Record title(std::string_view text) {
    Record r;
    r.text(text);
    return r;
}

Record column_heads() {
    Record r;
    r.free_text(texts::kColumnHeads);
    return r;
}

// Records 8 and 18; 9 and 19; 10 and 20; 11 and 21: the same layout in both sections.
void write_component_rows(const ReportFiles& files, const anova::Components& c, float mean,
                          float cf, float cl) {
    Record r;
    r.text(texts::kStandardDeviation);
    for (float v : {c.sl, c.sb, c.se, c.smo}) value6(r, v);
    to_both(files, r);

    // One record is refilled for all four rows; without clear() a row would still hold the text of
    // the one before.
    r.clear();
    r.text(texts::kVariance);
    // c.sm is already a variance, while the three others are standard deviations and go through
    // variance_of first.
    for (float v :
         {anova::variance_of(c.sl), anova::variance_of(c.sb), anova::variance_of(c.se), c.sm})
        value7(r, v);
    to_both(files, r);

    r.clear();
    // c.smp arrives as a finished share; the three others are worked out here against the total
    // variance c.sr.
    r.text(texts::kShareOfTotal);
    for (float v : {anova::share_of(c.sl, c.sr), anova::share_of(c.sb, c.sr),
                    anova::share_of(c.se, c.sr), c.smp})
        value6(r, v);
    to_both(files, r);

    r.clear();
    // The extra quote leaves the geochemical column empty, so the three figures stand under
    // sampling, analytical and measurement.
    label_with_level(r, texts::kRelativeExpanded, cl).text("\"");
    value6(r, anova::relative_expanded(cf, c.sb, mean));
    value6(r, anova::relative_expanded(cf, c.se, mean));
    value6(r, anova::relative_expanded_measurement(cf, c.se, c.sb, mean));
    to_both(files, r);
}

void write_labelled_value(const ReportFiles& files, std::string_view label, float v) {
    Record r;
    r.text(label);
    value6(r, v);
    to_both(files, r);
}

}  // namespace

void write_heading(const ReportFiles& files, std::string_view name, int sites, float cf) {
    Record r1, r2, r3;
    r1.text(texts::kElem).text(name);
    r2.text(texts::kSample).text("\"").int4(sites);
    r3.text(texts::kCfText).text("\"").fixed(cf, 4, 2);
    // Here a file gets all three records before the other file's turn, whereas to_both alternates
    // record by record.
    for (records::Stream* s : {&files.results, &files.variable}) {
        s->write_record(r1.view());
        s->write_record(r2.view());
        s->write_record(r3.view());
    }
}

void write_classical_section(const ReportFiles& files, const anova::ClassicalRaw& raw,
                             const anova::ClassicalLog& log, float cf, float cl) {
    pair_to_both(files, rule('_'), title(texts::kClassicalTitle));
    to_both(files, column_heads());

    Record r;
    r.text(texts::kSumOfSquares);
    // Three sums for four columns: the measurement column has no sum of squares, so the row ends
    // before it.
    for (float v : {raw.ssl, raw.ssb, raw.sse}) value6(r, v);
    to_both(files, r);

    write_component_rows(files, raw.c, raw.ybar, cf, cl);

    r.clear();
    // The geochemical column stays empty here too. The figures come from the standard deviations
    // of the logarithms, not from the raw components.
    label_with_level(r, texts::kExpansionFactor, cl).text("\"");
    for (float s : {log.sbln, log.seln, log.smoln}) value6(r, anova::expansion_factor(cf, s));
    to_both(files, r);

    write_labelled_value(files, texts::kMean, raw.ybar);
    write_labelled_value(files, texts::kTotalStandardDeviation, raw.c.total_sd);
}

void write_robust_heading(const ReportFiles& files) {
    pair_to_both(files, rule('_'), title(texts::kRobustTitle));
}

void write_robust_table(const ReportFiles& files, const anova::RobustResult& robust, float cf,
                        float cl) {
    to_both(files, column_heads());
    write_component_rows(files, robust.c, robust.am, cf, cl);
}

void write_robust_figures(const ReportFiles& files, const anova::RobustResult& robust, float cf,
                          float cl) {
    const anova::Components& c = robust.c;
    write_labelled_value(files, texts::kMean, robust.am);
    write_labelled_value(files, texts::kTotalStandardDeviation, c.total_sd);
    write_labelled_value(files, texts::kUncertaintyOneSample, anova::u_one_sample(c.se, c.sb));

    Record r;
    // This row holds a single figure in the first column, so no extra quote follows the label to
    // skip one.
    label_with_level(r, texts::kExpandedOneSample, cl);
    value6(r, anova::eu_one_sample(cf, c.se, c.sb));
    to_both(files, r);

    r.clear();
    label_with_level(r, texts::kRelativeExpandedOneSample, cl);
    value6(r, anova::eu_percent(cf, c.se, c.sb, robust.am));
    to_both(files, r);

    write_labelled_value(files, texts::kUncertaintyFourMeasurements,
                         anova::u_four_measurements(c.se, c.sb));

    r.clear();
    label_with_level(r, texts::kTotalRelativeExpanded, cl);
    value6(r, anova::eu_total_percent(cf, c.se, c.sb, robust.am));
    to_both(files, r);
}

void write_block_end(records::Stream& results) {
    // The empty record and the row of asterisks set one variable's block apart from the next in
    // the collective file; the variable's own file ends with the robust figures.
    results.write_record("");
    results.write_record(rule('*').view());
}

}  // namespace veldrim::report
