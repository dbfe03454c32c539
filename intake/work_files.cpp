#include "intake/work_files.hpp"

#include <string>

#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::intake {

void printe(app::Stream& nout, app::Stream& nout1, const MeasurementTable& a,
            const MeasurementTable& aln, int nsample, int ncol, int nd, int md,
            const HeaderLine& af, const CommaPositions& ikoma) {
    (void)nd;
    (void)md;
    app::Record record;
    for (int v = 0; v < ncol; ++v) {
        // A name longer than the name record is cut, so it cannot spill into the value records.
        std::string_view name = header_field(af, ikoma, v + 1).substr(0, kMaxNameLength);
        app::write_single_characters(nout, kMaxNameLength, name);
        app::write_single_characters(nout1, kMaxNameLength, name);
        for (int i = 0; i < nsample; ++i) {
            record.clear();
            for (int k = 0; k < kRowsPerSite; ++k) record.free_real(a[i][v][k]);
            nout.write_record(record.view());
            record.clear();
            for (int k = 0; k < kRowsPerSite; ++k) record.free_real(aln[i][v][k]);
            nout1.write_record(record.view());
        }
    }
}

void read_name_record(app::Stream& anov, NameField& field) {
    app::read_fixed(anov, field, kFieldLength);
}

void skip_name_record(app::Stream& anovln) {
    char dum = ' ';
    app::read_fixed(anovln, &dum, 1);
}

void read_file_name(app::Stream& filetp, FileName& name) {
    app::read_fixed(filetp, name, static_cast<int>(sizeof name));
}

void read_site_values(app::Stream& s, anova::SiteTable& table, int i, int nbatch, int nreps) {
    constexpr int kMaxValues = anova::kMaxSamples * anova::kMaxAnalyses;
    float values[kMaxValues] = {};
    bool assigned[kMaxValues] = {};
    int n = nbatch * nreps;
    long record = s.record_number();
    app::read_free(s, n, values, assigned);
    for (int m = 0; m < n; ++m) {
        if (!assigned[m])
            s.fail("record " + std::to_string(record) + ": " + std::to_string(n) +
                   " values were expected");
    }
    int m = 0;
    for (int j = 0; j < nbatch; ++j)
        for (int k = 0; k < nreps; ++k) table[i][j][k] = values[m++];
}

}  // namespace veldrim::intake
