#include "app/run_sequence.hpp"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/analysis_pass.hpp"
#include "app/dialogue.hpp"
#include "app/folder_lock.hpp"
#include "app/intake_pass.hpp"
#include "app/run_state.hpp"
#include "intake/data_error.hpp"
#include "numeric/fp_conditions.hpp"
#include "records/failure.hpp"

namespace veldrim::app {

namespace {

struct FreeTables {
    void operator()(RunTables* t) const { std::free(t); }
};

// Zero-filled, as static storage would be; the pages a small data file never reaches are never
// touched.
std::unique_ptr<RunTables, FreeTables> allocate_tables() {
    void* memory = std::calloc(1, sizeof(RunTables));
    if (memory == nullptr) throw std::bad_alloc();
    return std::unique_ptr<RunTables, FreeTables>(static_cast<RunTables*>(memory));
}

// Data-error stop: the message lines, an empty line and the pause.
void data_error_stop(const Console& console, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) console.out.write_record(line);
    console.out.write_record("");
    pause_for_enter(console);
}

}  // namespace

int run_uncertainty_analysis(const ConsoleHandles& handles) {
    numeric::clear_conditions();
    int status = kExitNormal;
    std::string failure_message;
    {
        // Declared first, so it is let go only after every stream has written out what it holds.
        std::optional<FolderLock> folder_lock;
        try {
            const auto tables = allocate_tables();
            const auto streams = std::make_unique<RunStreams>();
            streams->console_out.attach_console_output(handles.output);
            streams->console_in.attach_console_input(handles.input, streams->console_out);
            const Console console{streams->console_in, streams->console_out};
            try {
                Answers answers;
                ask_questions(console, answers);
                show_banner(console);
                folder_lock.emplace();
                const DataFileCounts counts = run_intake_pass(*tables, *streams, console, answers);
                run_analysis_pass(*tables, *streams, answers, counts);
                // Normal end: a refused console write is a failure, not a normal end.
                console.out.flush();
            } catch (const intake::DataError& error) {
                data_error_stop(console, error.lines);
                status = kExitDataError;
            }
        } catch (const records::Failure& failure) {
            status = kExitFailure;
            failure_message = failure.message();
        } catch (const std::bad_alloc&) {
            // The tables alone are tens of megabytes; a 32-bit process may not get them.
            status = kExitFailure;
            failure_message = "veldrim: memory: not enough for the run's tables and buffers\n";
        }
    }  // every stream writes out what it still holds
    if (status == kExitFailure) records::write_standard_error(handles.error, failure_message);
    if (status == kExitDataError) {
        if (std::string raised = numeric::raised_conditions(); !raised.empty()) {
            records::write_standard_error(
                handles.error,
                "veldrim: floating-point exception conditions raised: " + raised + "\n");
        }
    }
    return status;
}

}  // namespace veldrim::app
