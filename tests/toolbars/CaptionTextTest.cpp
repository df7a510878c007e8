// Caption text: accelerator marks, escaping, trailing punctuation and whole UTF-8 characters.
#include "toolbars/CaptionText.h"

#include <gtest/gtest.h>

#include <string>

namespace ovrel::toolbars {
namespace {

// Table-driven checks of the caption helpers: each row gives a UTF-8 caption and what
// FindAccelChar, StripAccelChars, EscapeAmpersands and StripTrailingPunctuation must return for
// it. A doubled '&' is a literal ampersand and a single '&' marks the next character; when several
// are marked the last one wins, and a '&' at the end marks nothing. StripAccelChars drops every
// ampersand, doubled ones included. The rows with multi-byte text check that the marked character
// is a whole UTF-8 sequence, that a sequence cut short at the end gives U+FFFD without reading
// past the text, and that a broken lead byte leaves the next '&' alone.
struct CaptionRow {
    const char* name;
    std::string text;
    char32_t accel;
    std::string stripped;
    std::string escaped;
    std::string trimmed;  // StripTrailingPunctuation
};

class CaptionText : public ::testing::TestWithParam<CaptionRow> {};

TEST_P(CaptionText, AccelCharStripEscapeAndTrailingPunctuation)
{
    const CaptionRow& row = GetParam();
    EXPECT_EQ(FindAccelChar(row.text), row.accel);
    EXPECT_EQ(StripAccelChars(row.text), row.stripped);
    EXPECT_EQ(EscapeAmpersands(row.text), row.escaped);
    EXPECT_EQ(StripTrailingPunctuation(row.text), row.trimmed);
}

// The lambda at the end turns each row's name into its test's name.
INSTANTIATE_TEST_SUITE_P(
    Rows, CaptionText,
    ::testing::Values(
        CaptionRow{"Plain", "Save &As", U'A', "Save As", "Save &&As", "Save &As"},
        CaptionRow{"EscapedThenSingle", "Fish && &Chips", U'C', "Fish  Chips", "Fish &&&& &&Chips", "Fish && &Chips"},
        CaptionRow{"OnlyEscaped", "A&&B", 0, "AB", "A&&&&B", "A&&B"},
        CaptionRow{"TrailingAmpersand", "Open&", 0, "Open", "Open&&", "Open&"},
        CaptionRow{"LastSingleWins", "&File &Edit", U'E', "File Edit", "&&File &&Edit", "&File &Edit"},
        CaptionRow{"TrailingAfterASingle", "&Save&", U'S', "Save", "&&Save&&", "&Save&"},
        CaptionRow{"ThreeAmpersands", "&&&C", U'C', "C", "&&&&&&C", "&&&C"},
        CaptionRow{"Ellipsis", "&Open...", U'O', "Open...", "&&Open...", "&Open"},
        CaptionRow{"Colon", "Name:", 0, "Name:", "Name:", "Name"}, CaptionRow{"LoneColon", ":", 0, ":", ":", ":"},
        CaptionRow{"LoneEllipsis", "...", 0, "...", "...", "..."},
        CaptionRow{"MultiByteAccel", "&\xC3\x84ndern", U'\u00C4', "\xC3\x84ndern", "&&\xC3\x84ndern", "&\xC3\x84ndern"},
        CaptionRow{"AccelAfterMultiByte",
                   "Gr\xC3\xB6&\xC3\x9F"
                   "e:",
                   U'\u00DF',
                   "Gr\xC3\xB6\xC3\x9F"
                   "e:",
                   "Gr\xC3\xB6&&\xC3\x9F"
                   "e:",
                   "Gr\xC3\xB6&\xC3\x9F"
                   "e"},
        CaptionRow{"FourByteAccel", "&\xF0\x9F\x98\x80 Smile", U'\U0001F600', "\xF0\x9F\x98\x80 Smile",
                   "&&\xF0\x9F\x98\x80 Smile", "&\xF0\x9F\x98\x80 Smile"},
        // A sequence cut short at the end is one character, not read past.
        CaptionRow{"TruncatedAtEnd", "A&\xE2\x82", U'\uFFFD', "A\xE2\x82", "A&&\xE2\x82", "A&\xE2\x82"},
        // A broken lead byte does not swallow the '&' after it.
        CaptionRow{"BrokenLeadBeforeAmpersand", "\xC3&x", U'x', "\xC3x", "\xC3&&x", "\xC3&x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptionText, CharactersAreWholeSequencesAndACutSequenceEndsAtTheText)
{
    const std::string text = "a\xC3\xA9\xE2\x82";  // a, é, then a three-byte sequence with one byte missing
    EXPECT_EQ(CharLengthAt(text, 0), 1u);
    EXPECT_EQ(CharLengthAt(text, 1), 2u);
    // Only two bytes remain at offset 3, so the length stops at the text's end rather than at the
    // three bytes the lead byte asks for.
    EXPECT_EQ(CharLengthAt(text, 3), 2u);
    EXPECT_EQ(CodePointAt(text, 1), U'\u00E9');
    EXPECT_EQ(CodePointAt(text, 3), U'\uFFFD');
}

}  // namespace
}  // namespace ovrel::toolbars
