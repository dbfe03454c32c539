/*
 * Each prompt is a fixed Greek text turned into code page 737 at compile time and written as one
 * record to the Console that also supplies the reply. ask_questions fills an Answers in question
 * order and passes both numbers through read_answer, which fails the input stream on a doubtful
 * reply instead of asking again. show_banner only writes, while show_counts ends in
 * pause_for_enter and so waits for a line of input.
 */
#include "app/dialogue.hpp"

#include <string>

#include "records/code_page.hpp"
#include "records/fields.hpp"
#include "records/free_read.hpp"
#include "records/stream.hpp"

namespace veldrim::app {

namespace {

using records::cp737;
using records::FreeReadOutcome;
using records::Record;
using records::Stream;

// One number per answer. An answer with no value, with more after its number than blank space
// or one comma, or with a repeat count of more than one value, is refused: "1,96" typed with a
// decimal comma would otherwise silently become 1, and "2*5" 5.
float read_answer(Stream& in, const char* quantity) {
    float value = 0.0f;
    // A typed 0 and an omitted value would both leave 0 in value, so the flag decides, not the
    // number.
    bool assigned = false;
    FreeReadOutcome outcome = read_free(in, 1, &value, &assigned);
    if (!assigned) in.fail(std::string("no value was given for the ") + quantity);
    if (!outcome.tail_clean || outcome.repeat_beyond)
        in.fail(std::string("one number written with a decimal point is expected for the ") +
                quantity);
    return value;
}

}  // namespace

void ask_questions(const Console& console, Answers& answers) {
    static constexpr auto file_question = cp737("ΔΩΣΤΕ ΤΟ ΑΡΧΕΙΟ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΚΑΙ ΠΑΤΗΣΤΕ ENTER");
    static constexpr auto cf_question = cp737("ΔΩΣΤΕ ΤΟΝ ΣΥΝΤΕΛΕΣΤΗ ΚΑΛΥΨΗΣ ΚΑΙ ΠΑΤΗΣΤΕ ENTER");
    static constexpr auto cl_question = cp737("ΔΩΣΤΕ ΤΟ ΕΠΙΠΕΔΟ ΕΜΠΙΣΤΟΣΥΝΗΣ ΚΑΙ ΠΑΤΗΣΤΕ ENTER");
    // Code page 737 takes one byte per character, so these are character counts; a reworded prompt
    // stops the build until its number is changed too.
    static_assert(file_question.size == 47 && cf_question.size == 46 && cl_question.size == 47);

    console.out.write_record(file_question);
    read_fixed(console.in, answers.data_file_name, model::kDataFileNameLength);
    console.out.write_record(cf_question);
    answers.cf = read_answer(console.in, "coverage factor");
    console.out.write_record(cl_question);
    answers.cl = read_answer(console.in, "confidence level");
}

void show_banner(const Console& console) {
    static constexpr auto please_wait = cp737("ΠΑΡΑΚΑΛΩ ΠΕΡΙΜΕΝΕΤΕ");
    constexpr std::string_view eleven_blanks = "           ";
    Record r;
    r.free_text(eleven_blanks);
    for (int i = 0; i < 3; ++i) console.out.write_record(r.view());
    Record wait;
    wait.free_text(eleven_blanks).text(please_wait);
    console.out.write_record(wait.view());
    for (int i = 0; i < 3; ++i) console.out.write_record(r.view());
}

void show_counts(const Console& console, int sites, int variables) {
    static constexpr auto sites_head = cp737("Ο ΑΡΙΘΜΟΣ ΘΕΣΕΩΝ ΜΕ ΔΙΠΛΑ ΔΕΙΓΜΑΤΑ ΕΙΝΑΙ:  ");
    static constexpr auto variables_head = cp737("Ο ΑΡΙΘΜΟΣ ΤΩΝ ΜΕΤΑΒΛΗΤΩΝ ΕΙΝΑΙ:  ");
    static constexpr auto form_right = cp737("Η ΜΟΡΦΗ ΤΟΥ ΑΡΧΕΙΟΥ ΤΩΝ ΔΕΔΟΜΕΝΩΝ ΕΙΝΑΙ ΟΡΘΗ");
    Stream& out = console.out;
    Record line;
    out.write_record(line.text(sites_head).int4(sites).view());
    // Calls on a Record append, so without this the second line would still begin with the sites
    // text.
    line.clear();
    out.write_record(line.text(variables_head).int4(variables).view());
    out.write_record("");
    out.write_record("");
    // Nothing is tested here, so the caller must have finished its checks on the file.
    out.write_record(form_right);
    out.write_record("");
    pause_for_enter(console);
}

void pause_for_enter(const Console& console) {
    static constexpr auto pause_line = cp737(".....ΠΑΤΗΣΤΕ ENTER ΓΙΑ ΝΑ ΣΥΝΕΧΙΣΕΤΕ.....");
    console.out.write_record(pause_line);
    // Takes the whole line, so text typed before ENTER does not reach a later read.
    discard_line(console.in);
}

}  // namespace veldrim::app
