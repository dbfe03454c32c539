#include "app/run_sequence.hpp"

int main() { veldrim::app::veldrim4a_gr(); }
