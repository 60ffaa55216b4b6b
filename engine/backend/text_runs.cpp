/*
 * Takes a line of characters through several steps that feed each other. script_of classifies each
 * character, bidi_levels gives each an embedding level, itemize joins both with the caller's glyph
 * test into runs, and visual_order arranges indices into those runs for the screen. Positions
 * count char32_t characters throughout, so line_breaks maps ICU's UTF-16 offsets back before
 * returning them. Nothing is kept between calls, so the levels given to itemize must come from the
 * same line.
 */
#include "engine/backend/text_runs.h"

#include <fribidi/fribidi.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace engine {

// The tests run in order and the first match wins, so narrow ranges must stay ahead of the wider
// ones that contain them.
ScriptClass script_of(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ScriptClass::Latin;
  // Digits, spaces and ASCII punctuation end up here, which lets itemize keep them in the font of
  // their neighbours.
  if (c < 0xC0) return ScriptClass::Common;
  // The multiplication and division signs sit among the accented Latin letters, so they are taken
  // out before the next test.
  if (c == 0xD7 || c == 0xF7) return ScriptClass::Common;
  if (c <= 0x24F) return ScriptClass::Latin;
  if (c >= 0x300 && c <= 0x36F) return ScriptClass::Inherited;
  if (c >= 0x370 && c <= 0x3FF) return ScriptClass::Greek;
  if (c >= 0x400 && c <= 0x52F) return ScriptClass::Cyrillic;
  if (c >= 0x590 && c <= 0x5FF) return ScriptClass::Hebrew;
  if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0x8A0 && c <= 0x8FF) ||
      (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
    // The Arabic comma, full stop and question mark behave as punctuation.
    if (c == 0x60C || c == 0x61B || c == 0x61F || c == 0x6D4) return ScriptClass::Common;
    return ScriptClass::Arabic;
  }
  if (c >= 0xE00 && c <= 0xE7F) return ScriptClass::Thai;
  if (c >= 0x1AB0 && c <= 0x1AFF) return ScriptClass::Inherited;
  if (c >= 0x1E00 && c <= 0x1EFF) return ScriptClass::Latin;
  // These combining marks lie inside the 0x2000 to 0x2BFF range below; tested after it, they would
  // become Common and could be parted from their base character's font.
  if (c >= 0x20D0 && c <= 0x20FF) return ScriptClass::Inherited;
  if (c >= 0x2000 && c <= 0x2BFF) return ScriptClass::Common;
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF))
    return ScriptClass::Hangul;
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return ScriptClass::Kana;
  // CJK punctuation and full-width forms are drawn by the CJK font.
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
    return ScriptClass::Han;
  if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return ScriptClass::Inherited;
  return ScriptClass::Other;
}

const char* script_tag(ScriptClass s) {
  switch (s) {
    case ScriptClass::Latin:
      return "Latn";
    case ScriptClass::Greek:
      return "Grek";
    case ScriptClass::Cyrillic:
      return "Cyrl";
    case ScriptClass::Arabic:
      return "Arab";
    case ScriptClass::Hebrew:
      return "Hebr";
    case ScriptClass::Thai:
      return "Thai";
    case ScriptClass::Han:
      return "Hani";
    case ScriptClass::Kana:
      return "Kana";
    case ScriptClass::Hangul:
      return "Hang";
    default:
      return "Zyyy";
  }
}

// Gives a preference only; itemize still asks whether that font has the glyph. Scripts without a
// font role of their own, Hebrew among them, start from Main.
FontRole preferred_font(ScriptClass s) {
  switch (s) {
    case ScriptClass::Arabic:
      return FontRole::Arabic;
    case ScriptClass::Thai:
      return FontRole::Thai;
    case ScriptClass::Han:
    case ScriptClass::Kana:
    case ScriptClass::Hangul:
      return FontRole::Cjk;
    default:
      return FontRole::Main;
  }
}

bool has_right_to_left(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) {
    const ScriptClass s = script_of(c);
    return s == ScriptClass::Arabic || s == ScriptClass::Hebrew;
  });
}

std::vector<int> bidi_levels(std::u32string_view line, bool right_to_left) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  std::vector<int> out(line.size(), 0);
  // Plain left-to-right lines skip FriBidi and keep level 0. A right-to-left paragraph goes
  // through even without such letters, because its digits and neutral characters need levels too:
  // "12" alone gets level 2 there.
  if (line.empty() || (!right_to_left && !has_right_to_left(line))) return out;
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType dir = right_to_left ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
  // FriBidi returns 0 on failure; the line then keeps its zero levels and reads left to right.
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data())) return out;
  for (size_t i = 0; i < line.size(); ++i) out[i] = levels[i];
  return out;
}

// Works in two passes: the first picks a font for each character, the second joins neighbours with
// equal font and level. The font pass must finish first, since a character may take the choice
// made for the one before it.
std::vector<TextRun> itemize(std::u32string_view line, const std::vector<int>& levels, const FontCovers& covers) {
  static constexpr FontRole kChain[] = {FontRole::Main, FontRole::Fallback, FontRole::Cjk, FontRole::Arabic,
                                        FontRole::Thai};
  auto first_covering = [&](char32_t c, FontRole preferred) {
    if (covers(preferred, c)) return preferred;
    for (FontRole r : kChain)
      if (covers(r, c)) return r;
    return preferred;  // drawn as the font's missing glyph
  };
  std::vector<FontRole> roles(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    const ScriptClass s = script_of(c);
    // A mark takes its base's font without a glyph test, since splitting the two into separate
    // runs would stop the shaper from placing the mark on the base. A mark at index 0 has no base
    // and is handled like punctuation.
    if (s == ScriptClass::Inherited && i > 0) {
      roles[i] = roles[i - 1];
    } else if (s == ScriptClass::Common || s == ScriptClass::Inherited) {
      if (i > 0 && covers(roles[i - 1], c)) {
        roles[i] = roles[i - 1];
      } else {
        // At the start, lean on the next letter's font.
        FontRole next = FontRole::Main;
        // In "12 ก" the digit 1 looks ahead to the Thai letter and tries the Thai font first; the
        // 2 then stays with the 1 if that font has it. A line without letters keeps Main as its
        // preference.
        for (size_t j = i + 1; j < line.size(); ++j) {
          const ScriptClass sj = script_of(line[j]);
          if (sj != ScriptClass::Common && sj != ScriptClass::Inherited) {
            next = preferred_font(sj);
            break;
          }
        }
        roles[i] = first_covering(c, next);
      }
    } else {
      roles[i] = first_covering(c, preferred_font(s));
    }
  }
  std::vector<TextRun> runs;
  for (size_t i = 0; i < line.size(); ++i) {
    const int level = i < levels.size() ? levels[i] : 0;
    // A change of script alone starts no new run, so Han and Kana in the same font are shaped
    // together. Characters beyond the end of `levels` count as level 0.
    if (runs.empty() || runs.back().level != level || runs.back().font != roles[i]) {
      runs.push_back({i, i, level, roles[i], ScriptClass::Common});
    }
    TextRun& r = runs.back();
    r.end = i + 1;
    const ScriptClass s = script_of(line[i]);
    if (r.script == ScriptClass::Common && s != ScriptClass::Common && s != ScriptClass::Inherited) r.script = s;
  }
  return runs;
}

// From the highest level down to the lowest odd one, reverses each stretch of runs at or above
// that level. Levels 0,1,2,1,0 give the order 0,3,2,1,4: level 2 reverses a single run, then level
// 1 reverses the middle three.
std::vector<size_t> visual_order(const std::vector<TextRun>& runs) {
  std::vector<size_t> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Without an odd level, lowest_odd stays above any real level, so the loop below does not run
  // and logical order stands.
  int top = 0, lowest_odd = 1000;
  for (const TextRun& r : runs) {
    top = std::max(top, r.level);
    if (r.level % 2 == 1) lowest_odd = std::min(lowest_odd, r.level);
  }
  for (int level = top; level >= lowest_odd && level > 0; --level) {
    for (size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && runs[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

std::vector<size_t> line_breaks(std::u32string_view text, const std::string& language) {
  std::vector<size_t> out;
  if (text.empty()) return out;
  // The break iterator counts UTF-16 units; map them back to characters.
  icu::UnicodeString s;
  std::vector<size_t> char_of_unit;
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t before = s.length();
    s.append(static_cast<UChar32>(text[i]));
    // A character outside the BMP takes two units, and both map to it. For 'a', an emoji and 'b'
    // the table is 0,1,1,2, plus the end entry 3, so ICU offset 3 becomes character 2.
    for (int32_t u = before; u < s.length(); ++u) char_of_unit.push_back(i);
  }
  // ICU also reports the end of the text as a boundary, so the table needs an entry for it; the
  // range test below then drops it.
  char_of_unit.push_back(text.size());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createLineInstance(icu::Locale(language.c_str()), status));
  if (U_FAILURE(status) || !it) {
    // Without a break iterator, lines may break after spaces only. The bound leaves out a space at
    // the very end, which has no character after it to begin a line.
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == U' ') out.push_back(i + 1);
    return out;
  }
  it->setText(s);
  for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
    const size_t c = char_of_unit[static_cast<size_t>(p)];
    if (c > 0 && c < text.size()) out.push_back(c);
  }
  return out;
}

std::u32string utf8_to_u32(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, becomes one U+FFFD
    // and only one byte is skipped, so decoding picks up again at the next byte.
    if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. E2 82 AC
    // starts as 2, grows to 0x82 and ends as 0x20AC.
    char32_t c = len == 1 ? b : b & (0x3F >> (len - 1));
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    // After a bad continuation byte only the lead is consumed, so a valid character right behind
    // it is still decoded.
    i += ok ? static_cast<size_t>(len) : 1;
  }
  return out;
}

// Each branch puts the high bits in the lead byte and six bits in each byte after it: 0x20AC
// becomes E2 82 AC.
std::string u32_to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine
