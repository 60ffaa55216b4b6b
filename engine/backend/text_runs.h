// Splitting a line of text into runs that one font shapes in one direction:
// the script of each character, bidirectional levels (FriBidi; numbers stay
// left to right inside right-to-left text), the font each character needs,
// the visual order of the runs, and where lines may break (ICU). Plain
// functions; any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptClass { Common, Inherited, Latin, Greek, Cyrillic, Arabic, Hebrew, Thai, Han, Kana, Hangul, Other };

// The fonts texts are drawn with: the configured one (Latin, Greek,
// Cyrillic, symbols), one per script it lacks, and a wide fallback.
enum class FontRole { Main, Arabic, Thai, Cjk, Fallback };

ScriptClass script_of(char32_t c);
// The ISO 15924 tag the shaper is told ("Arab", "Latn", "Zyyy" for common).
const char* script_tag(ScriptClass s);
FontRole preferred_font(ScriptClass s);

bool has_right_to_left(std::u32string_view text);
// One embedding level per character; an odd level reads right to left.
// `right_to_left` sets the paragraph's direction, else its first strong
// character does.
std::vector<int> bidi_levels(std::u32string_view line, bool right_to_left);

struct TextRun {
  size_t begin = 0, end = 0;  // characters of the line, logical order
  int level = 0;
  FontRole font = FontRole::Main;
  ScriptClass script = ScriptClass::Common;  // of its first strong character
  bool right_to_left() const { return level % 2 == 1; }
};

// Whether a font has a glyph for a character.
using FontCovers = std::function<bool(FontRole, char32_t)>;
// The runs of a line in logical order. Each letter takes its script's font
// when that font has it, else the first of Main, Fallback, Cjk, Arabic,
// Thai that does; spaces, digits and punctuation stay with the font around
// them when it has them, and combining marks always do.
std::vector<TextRun> itemize(std::u32string_view line, const std::vector<int>& levels, const FontCovers& covers);

// The runs' indices left to right on screen (highest levels reversed first).
std::vector<size_t> visual_order(const std::vector<TextRun>& runs);

// Where a new line may begin (character indices, ascending, excluding 0),
// by the line-breaking rules of `language` (BCP 47): at spaces, and between
// CJK characters and Thai words, which have none.
std::vector<size_t> line_breaks(std::u32string_view text, const std::string& language);

std::u32string utf8_to_u32(std::string_view text);
std::string u32_to_utf8(std::u32string_view text);

}  // namespace engine
