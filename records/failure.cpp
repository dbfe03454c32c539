#include "records/failure.hpp"

#include <unistd.h>
#include <xmmintrin.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/code_page.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::records {

namespace {

constexpr auto kPauseLine = cp737(".....ΠΑΤΗΣΤΕ ENTER ΓΙΑ ΝΑ ΣΥΝΕΧΙΣΕΤΕ.....");

void write_standard_error(const std::string& text) {
    const char* p = text.data();
    std::size_t n = text.size();
    while (n > 0) {
        ssize_t w = ::write(2, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// The floating-point exception conditions raised so far; denormal operands are known only to
// the SSE status register.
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
    add((_mm_getcsr() & 0x0002u) != 0, "denormal operand");
    return names;
}

RunEnd run_end = nullptr;

[[noreturn]] void end_process(int status) {
    if (run_end != nullptr) run_end(status);
    std::_Exit(status);
}

}  // namespace

void set_run_end(RunEnd end) noexcept { run_end = end; }

Stream& console_in() {
    static Stream* s = [] {
        static Stream in;
        in.attach_standard_input();
        return &in;
    }();
    return *s;
}

Stream& console_out() {
    static Stream* s = [] {
        static Stream out;
        out.attach_standard_output();
        return &out;
    }();
    return *s;
}

void fail(std::string_view file, std::string_view what, int error_number) {
    flush_all_streams();
    std::string message = "veldrim: ";
    message.append(file);
    message += ": ";
    message.append(what);
    if (error_number != 0) {
        message += ": ";
        message += std::strerror(error_number);
    }
    message += '\n';
    write_standard_error(message);
    end_process(kExitFailure);
}

void pause_for_enter() {
    console_out().write_record(kPauseLine);
    discard_line(console_in());
}

void data_error_stop(std::initializer_list<std::string_view> lines) {
    Stream& out = console_out();
    for (std::string_view line : lines) out.write_record(line);
    out.write_record("");
    pause_for_enter();
    flush_all_streams();
    if (std::string raised = raised_conditions(); !raised.empty()) {
        write_standard_error("veldrim: floating-point exception conditions raised: " + raised +
                             "\n");
    }
    end_process(kExitDataError);
}

void normal_end() {
    console_out().flush();  // a refused write is a failure, not a normal end
    flush_all_streams();
    end_process(kExitNormal);
}

}  // namespace veldrim::records
