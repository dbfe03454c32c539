#pragma once

#include "intake/header.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::intake {

// Before any other file of the run is opened: refuses the data file (a DataError) when it is one of
// the files the run writes ("FILETP.CTL", "ANOV.TXT", "ANOVLN.TXT", "resultsX.txt"), whatever
// path, link or letter case reaches it.
void check_data_file_is_no_run_file(const records::Stream& data);

// Right after the record count: refuses the data file (a DataError) when the header line was
// longer than its 10501 characters (a cut header's commas mean nothing), has fewer than 2 or
// more than 500 commas, when there are fewer than 2 or more than 2000 sites, or when a
// variable's name makes a file name that cannot be used.
void check_intake(const HeaderLine& header, bool header_longer, int sites,
                  const records::Stream& data);

}  // namespace veldrim::intake
