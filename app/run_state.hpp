#pragma once

#include "anova/nested_design.hpp"
#include "anova/robust.hpp"
#include "intake/data_rows.hpp"
#include "intake/header.hpp"
#include "records/stream.hpp"

// What a run owns from its start to its end: the tables and the streams. Tens of megabytes, so
// the run allocates them, never the stack; a new run starts from new ones.

namespace veldrim::app {

// Plain arrays only: allocated zero-filled, in one allocation.
struct RunTables {
    intake::HeaderLine counted_header;  // read first: its commas are counted and checked
    intake::HeaderLine header;          // read again behind the record count: the names
    intake::CommaPositions commas;
    intake::MeasurementTable values;
    intake::MeasurementTable log_values;

    // One variable's values and their logarithms (the suffix ln), read back from the work files.
    anova::SiteTable data;
    anova::SiteTable dataln;
    // Per sample: the classical cell means, then the robust sample values.
    anova::CellTable batch;
    anova::CellTable batchln;
    // Per site: the classical site means, then the robust site values.
    anova::SiteVector labs;
    anova::SiteVector labsln;
    anova::RobustWork robust_work;
};

// Every stream of the run; each writes out what it holds when the run lets it go. The console
// comes first so that it goes last.
struct RunStreams {
    records::Stream console_out;
    records::Stream console_in;
    records::Stream data_file;
    records::Stream values_file;      // "ANOV.TXT"
    records::Stream log_values_file;  // "ANOVLN.TXT"
    records::Stream file_names_file;  // "FILETP.CTL"
    records::Stream collective_report;
    records::Stream report_file;  // the variable's own
    records::Stream table_file;   // the variable's percentage table
};

}  // namespace veldrim::app
