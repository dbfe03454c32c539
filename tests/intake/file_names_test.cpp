// Output file names: the stem of a header field and the two names made from it, and the work
// file that carries them from the intake pass to the analysis pass.

#include "intake/file_names.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/scratch_dir.hpp"

namespace veldrim::intake {
namespace {

using namespace std::string_literals;

// The blank and every printable ASCII punctuation character but the apostrophe, the grave
// accent and the tilde.
const std::string kRemoved = " !\"#$%&()*+,-./:;<=>?@[\\]^_{|}";

TEST(Stem, RemovesExactlyTheThirtyCharactersOfEveryByte) {
    ASSERT_EQ(kRemoved.size(), 30u);
    for (int b = 0; b < 256; ++b) {
        const bool listed = b != 0 && kRemoved.find(static_cast<char>(b)) != std::string::npos;
        EXPECT_EQ(is_removed_character(static_cast<unsigned char>(b)), listed) << "byte " << b;
    }
}

struct StemCase {
    const char* title;
    std::string field;
    std::string stem;
};

const StemCase kStemCases[] = {
    {"blank_and_brackets", "Cu (mg/kg)", "Cumgkg"},
    {"hyphen", "Pb-208", "Pb208"},
    {"leading_blank", " Pb", "Pb"},
    {"empty_field", "", ""},
    {"only_removed_characters", kRemoved, ""},
    {"apostrophe_grave_tilde_stay", "Fe'`~", "Fe'`~"},
    {"letter_case_stays", "cU pPM", "cUpPM"},
    {"control_bytes_stay", "C\tu\x01\x1F\x7F", "C\tu\x01\x1F\x7F"},
    {"nul_byte_stays", "P\0b"s, "P\0b"s},
    {"windows_1253_bytes_stay", "\xD6\xE5 Fe",
     "\xD6\xE5"
     "Fe"},
    {"high_bytes_stay", "\x80\xA0\xFF.x", "\x80\xA0\xFFx"},
    {"byte_order_mark_stays",
     "\xEF\xBB\xBF"
     "Cu",
     "\xEF\xBB\xBF"
     "Cu"},
    {"exactly_twenty", "abcdefghij-klmnopqrst", "abcdefghijklmnopqrst"},
    // The first 20 kept characters; the removed ones do not count.
    {"cut_at_twenty_kept", "Copper concentration in stream", "Copperconcentrationi"},
    {"cut_after_punctuation", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v",
     "abcdefghijklmnopqrst"},
};

class Stems : public ::testing::TestWithParam<StemCase> {};

TEST_P(Stems, KeepTheOtherBytesInTheirOrder) {
    const StemCase& c = GetParam();
    StemBuffer stem_buffer;
    std::memset(stem_buffer, '#', sizeof stem_buffer);
    EXPECT_EQ(make_stem(c.field, stem_buffer), c.stem);
}

INSTANTIATE_TEST_SUITE_P(FileNames, Stems, ::testing::ValuesIn(kStemCases),
                         [](const auto& p) { return std::string(p.param.title); });

// The buffer is reused for every variable: a shorter stem after a longer one is only its own.
TEST(Stem, AShorterStemAfterALongerOneIsOnlyItsOwn) {
    StemBuffer stem_buffer;
    EXPECT_EQ(make_stem("Concentration", stem_buffer), "Concentration");
    EXPECT_EQ(make_stem("Cu", stem_buffer), "Cu");
    EXPECT_EQ(make_stem("", stem_buffer), "");
}

struct NameCase {
    const char* title;
    std::string stem;
    std::string report;  // the per-variable report file
    std::string table;   // the percentage table
};

const NameCase kNameCases[] = {
    {"plain", "Cumgkg", "CumgkgX.TXT", "CumgkgP.DAT"},
    {"empty_stem", "", "X.TXT", "P.DAT"},
    {"twenty_characters", "Copperconcentrationi", "CopperconcentrationiX.TXT",
     "CopperconcentrationiP.DAT"},
    {"windows_1253_bytes",
     "\xD6\xE5"
     "Fe",
     "\xD6\xE5"
     "FeX.TXT",
     "\xD6\xE5"
     "FeP.DAT"},
    // Au with X is AUX, a device Windows reserves in any letter case, whatever follows the
    // dot; AuP is no device.
    {"gold", "Au", "Au_X.TXT", "AuP.DAT"},
    {"gold_lower_case", "au", "au_X.TXT", "auP.DAT"},
    {"gold_mixed_case", "aU", "aU_X.TXT", "aUP.DAT"},
    {"gold_capitals", "AU", "AU_X.TXT", "AUP.DAT"},
    // Only the whole part before the dot is a device name.
    {"longer_than_a_device", "Aux", "AuxX.TXT", "AuxP.DAT"},
    {"device_inside", "GAu", "GAuX.TXT", "GAuP.DAT"},
    {"device_names_as_stems", "CON", "CONX.TXT", "CONP.DAT"},
    {"com_port", "COM", "COMX.TXT", "COMP.DAT"},
    {"printer_port", "LPT", "LPTX.TXT", "LPTP.DAT"},
    // A Greek capital alpha looks like A but is another byte.
    {"greek_alpha", "\xC1u", "\xC1uX.TXT", "\xC1uP.DAT"},
};

class OutputNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputNames, AreTheStemAndItsSuffix) {
    const NameCase& c = GetParam();
    EXPECT_EQ(output_file_name(c.stem, kReportSuffix), c.report);
    EXPECT_EQ(output_file_name(c.stem, kTableSuffix), c.table);
}

INSTANTIATE_TEST_SUITE_P(FileNames, OutputNames, ::testing::ValuesIn(kNameCases),
                         [](const auto& p) { return std::string(p.param.title); });

class FiletpCtl : public records::test_support::ScratchDir {
  protected:
    // Writes "FILETP.CTL" for `header` as the intake pass does.
    static void write_for(const std::string& header) {
        HeaderLine line;
        std::memset(line, ' ', sizeof line);
        std::memcpy(line, header.data(), header.size());
        CommaPositions commas;
        const int variables = find_commas(line, commas) - 1;
        records::Stream file;
        write_file_names_work_file(file, line, variables, commas);
    }
};

TEST_F(FiletpCtl, HoldsTwoNamesPerVariableInHeaderOrder) {
    write_file("FILETP.CTL", std::string(3000, 'o') + "\r\n");  // longer than what is written
    write_for("Cu (mg/kg),Pb-208,,\xD6\xE5 Fe,Au,Copper concentration in stream,Site,");
    EXPECT_EQ(read_file("FILETP.CTL"),
              "CumgkgX.TXT\r\nCumgkgP.DAT\r\n"
              "Pb208X.TXT\r\nPb208P.DAT\r\n"
              "X.TXT\r\nP.DAT\r\n"
              "\xD6\xE5"
              "FeX.TXT\r\n\xD6\xE5"
              "FeP.DAT\r\n"
              "Au_X.TXT\r\nAuP.DAT\r\n"
              "CopperconcentrationiX.TXT\r\nCopperconcentrationiP.DAT\r\n");
}

TEST_F(FiletpCtl, WithoutVariablesIsMadeEmptyOrLeftAsItWas) {
    write_for("Site,");
    EXPECT_TRUE(exists("FILETP.CTL"));
    EXPECT_EQ(read_file("FILETP.CTL"), "");
    write_file("FILETP.CTL", "earlier\r\n");
    write_for("Site,");
    EXPECT_EQ(read_file("FILETP.CTL"), "earlier\r\n");
}

}  // namespace
}  // namespace veldrim::intake
