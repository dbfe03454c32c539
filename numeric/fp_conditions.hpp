#pragma once

#include <cfenv>
#include <string>

// The floating-point exception conditions of the thread: no computation is guarded, but a
// data-error stop names the conditions that its run raised.

namespace veldrim::numeric {

// At the start of a run: conditions raised before it are not its own.
void clear_conditions();

// The conditions raised since, by name, comma-separated; empty when none was raised. Denormal
// operands are known only to the SSE status register.
std::string raised_conditions();

// What an operation raises when its result is given without computing it.
void raise_division_by_zero();
void raise_invalid_operation();

// While it lives, conditions raised are its own: it puts back those that were raised when it
// was made, and only those.
class ConditionsKept {
  public:
    ConditionsKept();
    ~ConditionsKept();
    ConditionsKept(const ConditionsKept&) = delete;
    ConditionsKept& operator=(const ConditionsKept&) = delete;

  private:
    std::fenv_t env_;
    unsigned sse_status_;
};

}  // namespace veldrim::numeric
