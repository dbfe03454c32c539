#pragma once

#include "model/limits.hpp"

namespace veldrim::records {
class Stream;
}

// The console dialogue: three questions, the banner that asks the user to wait, the counts of
// the data file and the pauses for ENTER.

namespace veldrim::app {

// The run's console streams.
struct Console {
    records::Stream& in;
    records::Stream& out;
};

struct Answers {
    char data_file_name[model::kDataFileNameLength];  // blank-padded
    float cf = 0.0f;                                  // coverage factor
    float cl = 0.0f;                                  // confidence level in per cent
};

void ask_questions(const Console& console, Answers& answers);
void show_banner(const Console& console);

// The numbers of sites and of variables and that the data file's form is right, then the pause.
void show_counts(const Console& console, int sites, int variables);

// Writes the pause line, then reads one line and discards it.
void pause_for_enter(const Console& console);

}  // namespace veldrim::app
