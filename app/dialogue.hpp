#pragma once

#include "model/limits.hpp"

// The console dialogue: three questions and the banner that asks the user to wait.

namespace veldrim::app {

struct Answers {
    char data_file_name[model::kDataFileNameLength];  // blank-padded
    float cf = 0.0f;                                  // coverage factor
    float cl = 0.0f;                                  // confidence level in per cent
};

void ask_questions(Answers& answers);
void show_banner();

}  // namespace veldrim::app
