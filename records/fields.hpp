#pragma once

#include <cstddef>
#include <string_view>

// The written forms of records: literal texts, text fields, single-character fields, the integer
// field of width 4, fixed-point fields w/d and free-format items. A record is built in memory and
// written whole.

namespace veldrim::app {

class Stream;

class Record {
public:
    static constexpr std::size_t kCapacity = 512;  // the longest record the program writes is 121

    Record& text(std::string_view t);         // literal text or text field, as it stands
    Record& int4(int v);                      // integer right-aligned in 4, or ****
    Record& fixed(float v, int w, int d);     // fixed-point field w/d
    Record& free_text(std::string_view t);    // free-format item: a blank, then the text
    Record& free_real(float v);               // free-format item: a blank, then 16 characters

    std::string_view view() const { return {buf_, size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    char* room(std::size_t n);
    char buf_[kCapacity];
    std::size_t size_ = 0;
};

// Field forms into a character buffer; each returns the end of what it wrote.
char* put_int4(char* out, int v);
char* put_fixed(char* out, float v, int w, int d);  // writes exactly w characters
char* put_free_real(char* out, float v);             // writes exactly 16 characters

// A run of `fields_per_record` single-character fields given `chars`: the layout starts again on
// a new record while characters remain, so 45 characters in runs of 20 make records of 20, 20
// and 5; no character at all makes one empty record.
void write_single_characters(Stream& s, std::size_t fields_per_record, std::string_view chars);

}  // namespace veldrim::app
