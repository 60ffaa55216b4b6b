// Texts in every script the game's languages use: runs by script and
// direction, numbers left to right inside Arabic, line breaks without
// spaces, and script fonts opened only when a text needs them.
#include <gtest/gtest.h>

#include "engine/backend/backend_factory.h"
#include "engine/backend/text_cache.h"
#include "engine/backend/text_runs.h"
#include "engine/text/text_locale.h"
#include "tests/backend/desktop_harness.h"
#include "tests/support/temp_dir.h"

namespace backendtest {
namespace {

using engine::FontRole;
using engine::TextRun;
using engine::utf8_to_u32;

// Which font has which character, for tests that need no font file: the
// main font has Latin and Cyrillic, the Arabic font Arabic and digits, the
// Thai font Thai and spaces only, the CJK font everything but Arabic and Thai.
bool fake_covers(FontRole role, char32_t c) {
  const engine::ScriptClass s = engine::script_of(c);
  switch (role) {
    case FontRole::Main:
      return s != engine::ScriptClass::Arabic && s != engine::ScriptClass::Thai && s != engine::ScriptClass::Han &&
             s != engine::ScriptClass::Kana && s != engine::ScriptClass::Hangul;
    case FontRole::Arabic:
      return s == engine::ScriptClass::Arabic || (c >= '0' && c <= '9') || c == ' ' || c == '!';
    case FontRole::Thai:
      return s == engine::ScriptClass::Thai || c == ' ';
    case FontRole::Cjk:
      return s != engine::ScriptClass::Arabic && s != engine::ScriptClass::Thai;
    case FontRole::Fallback:
      return false;
  }
  return false;
}

// The runs' texts left to right on screen, each marked < when it reads right to left.
std::vector<std::string> on_screen(const std::string& text, bool rtl_paragraph) {
  const std::u32string line = utf8_to_u32(text);
  const std::vector<TextRun> runs = engine::itemize(line, engine::bidi_levels(line, rtl_paragraph), fake_covers);
  std::vector<std::string> out;
  for (size_t i : engine::visual_order(runs)) {
    const TextRun& r = runs[i];
    out.push_back((r.right_to_left() ? "<" : "") + engine::u32_to_utf8(line.substr(r.begin, r.end - r.begin)));
  }
  return out;
}

TEST(TextRuns, ScriptsAndDirectionsSplitIntoRunsInScreenOrder) {
  struct Case {
    const char* name;
    const char* text;
    bool rtl;
    std::vector<std::string> runs;
  } cases[] = {
      {"English is one run", "LEVEL 12", false, {"LEVEL 12"}},
      // "المرحلة 12": the number stays 1 then 2, on the left of the word.
      {"number inside Arabic",
       "\u0627\u0644\u0645\u0631\u062D\u0644\u0629 12",
       true,
       {"12", "<\u0627\u0644\u0645\u0631\u062D\u0644\u0629 "}},
      // "جواهر x2": Latin inside Arabic keeps its order and the main font.
      {"Latin inside Arabic", "\u062C\u0648\u0627\u0647\u0631 x2", true, {"x2", "<\u062C\u0648\u0627\u0647\u0631 "}},
      // A Thai word and a number the Thai font lacks.
      {"Thai and digits", "\u0E14\u0E48\u0E32\u0E19 1", false, {"\u0E14\u0E48\u0E32\u0E19 ", "1"}},
      // The symbol leans on the letter after it; Latin goes back to the main font.
      {"CJK and a symbol", "\u25B6 \u5B9D\u77F3 x2", false, {"\u25B6 \u5B9D\u77F3 ", "x2"}},
      // Vietnamese with a combining accent keeps the mark with its letter.
      {"combining mark", "Ti\u0065\u0302\u0301ng", false, {"Ti\u0065\u0302\u0301ng"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(on_screen(c.text, c.rtl), c.runs);
  }
}

TEST(TextRuns, LinesBreakAtSpacesAndInsideScriptsWithoutThem) {
  auto breaks = [](const char* text, const char* language) { return engine::line_breaks(utf8_to_u32(text), language); };
  EXPECT_EQ(breaks("Tap a star", "en"), (std::vector<size_t>{4, 6}));
  // "点一颗星" may break between any two characters.
  EXPECT_EQ(breaks("\u70B9\u4E00\u9897\u661F", "zh"), (std::vector<size_t>{1, 2, 3}));
  // "ด่านใหม่เร็ว" (new level soon) has no spaces but breaks between its words.
  const std::vector<size_t> thai =
      breaks("\u0E14\u0E48\u0E32\u0E19\u0E43\u0E2B\u0E21\u0E48\u0E40\u0E23\u0E47\u0E27", "th");
  EXPECT_FALSE(thai.empty());
  for (size_t b : thai) EXPECT_NE(b, 1u) << "never inside a cluster";
  EXPECT_EQ(engine::u32_to_utf8(utf8_to_u32("a\u00E9\u4E2D\U0001F600")), "a\u00E9\u4E2D\U0001F600");
}

class LocalizedTexts : public ::testing::Test {
 protected:
  ScopedEnv no_display_{"DISPLAY", nullptr};
  ScopedEnv no_wayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(LocalizedTexts, ScriptFontsOpenOnlyWhenATextNeedsThemAndDrawInk) {
  // Offscreen drawing is made for a screenshot; the file is a by-product.
  testsupport::TempDir out("inkride-texts");
  engine::BackendOptions o;
  o.headless = true;
  o.screenshot_path = (out.path() / "texts.png").string();
  auto backend = engine::make_backend(o);
  auto* desktop = dynamic_cast<engine::DesktopBackend*>(backend.get());
  ASSERT_NE(desktop, nullptr);
  DesktopEngine de(std::move(backend));
  engine::GameObject* canvas = engine::create_object("Canvas");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>();
  engine::GameObject* label = engine::create_object("Label", canvas);
  label->layer = engine::kUILayer;
  label->add_component<engine::UIRect>()->size = {1000, 300};
  auto* text = label->add_component<engine::UIText>();
  text->font_size = 96;
  text->color = {0, 0, 0, 1};
  text->text = "LEVEL 12";
  de.step(2);
  ASSERT_TRUE(desktop->fonts_available());
  const engine::TextCache* cache = desktop->text_cache();
  ASSERT_NE(cache, nullptr);
  for (FontRole r : {FontRole::Arabic, FontRole::Thai, FontRole::Cjk})
    EXPECT_FALSE(cache->script_font_open(r)) << "English opens no script font";

  struct Case {
    const char* language;
    const char* text;
    FontRole font;
  } cases[] = {
      {"ar", "\u0627\u0644\u0645\u0631\u062D\u0644\u0629 12", FontRole::Arabic},
      {"th", "\u0E14\u0E48\u0E32\u0E19 12", FontRole::Thai},
      {"ja", "\u30EC\u30D9\u30EB 12", FontRole::Cjk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    engine::text_locale().language = c.language;
    text->text = c.text;
    de.step(2);
    EXPECT_TRUE(cache->script_font_open(c.font));
    const Frame f = de.capture();
    const engine::Rect r = label->get_component<engine::UIRect>()->screen_rect();
    EXPECT_GT(f.count_near(glm::ivec2(r.min), glm::ivec2(r.max), {0, 0, 0, 1}, 0.1f), 200) << "the text is drawn";
  }
  EXPECT_EQ(de.count_logged("cannot be opened"), 0);
}

}  // namespace
}  // namespace backendtest
