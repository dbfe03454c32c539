#pragma once

#include <cstddef>
#include <string_view>

// The written forms of records: literal texts, text fields, single-character fields, the integer
// field of width 4, fixed-point fields w/d and free-format items. A record is built in memory and
// written whole.

namespace veldrim::records {

class Stream;

class Record {
  public:
    static constexpr std::size_t kCapacity = 512;  // the longest record the program writes is 121

    Record& text(std::string_view t);       // literal text or text field, as it stands
    Record& int4(int v);                    // integer right-aligned in 4, or ****
    Record& fixed(float v, int w, int d);   // fixed-point field w/d
    Record& free_text(std::string_view t);  // free-format item: a blank, then the text
    Record& free_real(float v);             // free-format item: a blank, then 16 characters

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
char* put_free_real(char* out, float v);            // writes exactly 16 characters

// Writes `text` wrapped into records of at most `record_length` characters: 45 characters in
// records of 20 make records of 20, 20 and 5; no character at all makes one empty record.
void write_wrapped(Stream& s, std::size_t record_length, std::string_view text);

}  // namespace veldrim::records
