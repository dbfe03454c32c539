#include "app/run_sequence.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

int main() {
#ifdef _WIN32
    // The C runtime's text mode would turn each CR LF into CR CR LF and eat bytes on input.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
#else
    // A console whose reader has gone is a refused write, told by the failure convention,
    // not a silent end by signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return veldrim::app::run_uncertainty_analysis();
}
