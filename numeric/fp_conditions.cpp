/*
 * Manages the floating-point exception flags, which live in the thread's processor state and not
 * in variables here. The standard functions cover five conditions, and the denormal one goes
 * through the SSE register.
 */
#include "numeric/fp_conditions.hpp"

#include <xmmintrin.h>

namespace veldrim::numeric {

namespace {
constexpr unsigned kSseDenormal = 0x0002u;
}

void clear_conditions() {
    std::feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(_mm_getcsr() & ~kSseDenormal);
}

std::string raised_conditions() {
    std::string names;
    auto add = [&](bool raised, const char* name) {
        if (!raised) return;
        if (!names.empty()) names += ", ";
        names += name;
    };
    add(std::fetestexcept(FE_INVALID) != 0, "invalid operation");
    add(std::fetestexcept(FE_DIVBYZERO) != 0, "division by zero");
    add(std::fetestexcept(FE_OVERFLOW) != 0, "overflow");
    add(std::fetestexcept(FE_UNDERFLOW) != 0, "underflow");
    add((_mm_getcsr() & kSseDenormal) != 0, "denormal operand");
    return names;
}

void raise_division_by_zero() {
    std::feraiseexcept(FE_DIVBYZERO);
}

void raise_invalid_operation() {
    std::feraiseexcept(FE_INVALID);
}

ConditionsKept::ConditionsKept() {
    std::feholdexcept(&env_);
    sse_status_ = _mm_getcsr();
}

ConditionsKept::~ConditionsKept() {
    // The register was saved after feholdexcept had cleared the flags, so fesetenv must come last
    // to bring the earlier ones back.
    _mm_setcsr(sse_status_);
    std::fesetenv(&env_);
}

}  // namespace veldrim::numeric
