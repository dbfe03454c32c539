#pragma once

#include <cstdlib>

#include "records/failure.hpp"

namespace veldrim::records::test_support {

// Ends the process as a run ends: after a Failure its message goes to the standard error stream
// and the status is 2; otherwise the status is 0. Streams that `body` owns have written out what
// they hold by then, as a run's do.
template <typename Body>
[[noreturn]] void end_as_a_run(Body body) {
    try {
        body();
    } catch (const Failure& failure) {
        write_standard_error(2, failure.message());
        std::_Exit(2);
    }
    std::_Exit(0);
}

}  // namespace veldrim::records::test_support
