#include "app/dialogue.hpp"

#include <string>

#include "records/code_page.hpp"
#include "records/failure.hpp"
#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::app {

namespace {

using records::console_in;
using records::console_out;
using records::cp737;
using records::FreeReadOutcome;
using records::Record;
using records::Stream;

// One number per answer. An answer with no value, or with more after its number than blank
// space or one comma, is refused: "1,96" typed with a decimal comma would otherwise silently
// become 1.
float read_answer(const char* quantity) {
    Stream& in = console_in();
    float value = 0.0f;
    bool assigned = false;
    FreeReadOutcome outcome = read_free(in, 1, &value, &assigned);
    if (!assigned) in.fail(std::string("no value was given for the ") + quantity);
    if (!outcome.tail_clean)
        in.fail(std::string("one number written with a decimal point is expected for the ") +
                quantity);
    return value;
}

}  // namespace

void ask_questions(Answers& answers) {
    static constexpr auto file_question = cp737("ΔΩΣΤΕ ΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΠΑΤΗΣΤΕ ENTER");
    static constexpr auto cf_question = cp737("ΔΩΣΤΕ ΤΟΝ ΣΥΝΤΕΛΕΣΤΗ ΚΑΛΥΨΗΣ ΚΑΙ ΠΑΤΗΣΤΕ ENTER");
    static constexpr auto cl_question = cp737("ΔΩΣΤΕ ΤΟ ΕΠΙΠΕΔΟ ΕΜΠΙΣΤΟΣΥΝΗΣ ΚΑΙ ΠΑΤΗΣΤΕ ENTER");
    static_assert(file_question.size == 47 && cf_question.size == 46 && cl_question.size == 47);

    Stream& out = console_out();
    out.write_record(file_question);
    read_fixed(console_in(), answers.data_file_name, model::kDataFileNameLength);
    out.write_record(cf_question);
    answers.cf = read_answer("coverage factor");
    out.write_record(cl_question);
    answers.cl = read_answer("confidence level");
}

void show_banner() {
    static constexpr auto please_wait = cp737("ΠΑΡΑΚΑΛΩ ΠΕΡΙΜΕΝΕΤΕ");
    constexpr std::string_view eleven_blanks = "           ";
    Stream& out = console_out();
    Record r;
    r.free_text(eleven_blanks);
    for (int i = 0; i < 3; ++i) out.write_record(r.view());
    Record wait;
    wait.free_text(eleven_blanks).text(please_wait);
    out.write_record(wait.view());
    for (int i = 0; i < 3; ++i) out.write_record(r.view());
}

}  // namespace veldrim::app
