#pragma once

#include "anova/nested_design.hpp"
#include "intake/header.hpp"

namespace veldrim::app {
class Stream;
}

namespace veldrim::intake {

inline constexpr int kFieldLength = 18;  // of a name as the reports show it
using NameField = char[kFieldLength];
using FileName = char[25];

// Writes every variable's name record and its four values per site to "ANOV.TXT" (nout) and
// the logarithms to "ANOVLN.TXT" (nout1).
void printe(app::Stream& nout, app::Stream& nout1, const MeasurementTable& a,
            const MeasurementTable& aln, int nsample, int ncol, int nd, int md,
            const HeaderLine& af, const CommaPositions& ikoma);

// Read-back in the analysis pass, one variable per turn.
void read_name_record(app::Stream& anov, NameField& field);
void skip_name_record(app::Stream& anovln);
void read_file_name(app::Stream& filetp, FileName& name);
// The four values of site i (0-based) into table[i][sample][analysis], analysis fastest.
void read_site_values(app::Stream& s, anova::SiteTable& table, int i, int nbatch, int nreps);

}  // namespace veldrim::intake
