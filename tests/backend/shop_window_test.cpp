// The pen and eraser shops in a real window under Xvfb: every pen's icon
// shows its own gradient, every eraser its own picture, and the grid scrolls
// with a drag that buys nothing while a tap still does.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/text_cache.h"
#include "framework/localization/languages.h"
#include "framework/localization/localization.h"
#include "framework/localization/localization_store.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets/image_io.h"
#include "game/shop_view.h"
#include "progress/game_manager/game_manager.h"
#include "progress/pens_erasers/shop_items.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using ShopWindow = XDisplayTest;

progress::UserData& record() { return progress::UserDataManager::Instance().GetService(); }

engine::Rect icon_rect(const progress::ShopItemFields& item) {
  return item.imgIcon->game_object().get_component<engine::UIRect>()->screen_rect();
}

glm::ivec2 px(glm::vec2 p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

// Window point (origin top left) of a screen point.
glm::ivec2 to_window(glm::vec2 screen, int height) {
  return {static_cast<int>(std::lround(screen.x)), height - static_cast<int>(std::lround(screen.y))};
}

void click(DesktopEngine& de, glm::vec2 at) {
  const glm::ivec2 w = to_window(at, de.eng().input().screen_height());
  push_motion(w.x, w.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w.x, w.y);
  de.step();
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w.x, w.y);
  de.step(2);
}

TEST_F(ShopWindow, EveryPenShowsItsOwnGradientAndEveryEraserItsOwnPicture) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  record().Gem = 240;
  (*record().UnlockPen)[2] = (*record().UnlockPen)[5] = true;
  record().PenSelected = 2;
  (*record().UnlockEraser)[3] = true;
  record().EraserSelected = 3;

  gpm->ClickShopPen();
  de.step(40);
  Frame f = de.capture();
  keep_screenshot(f, "shop_pens.png");
  const progress::GameManager& gm = progress::GameManager::Instance();
  progress::UIPenColtroller* pens = gpm->penController.get();
  ASSERT_TRUE(pens);
  ASSERT_EQ(pens->listItemPen.size(), gm.ListBasePen.size());
  int shown = 0;
  for (size_t i = 0; i < pens->listItemPen.size(); ++i) {
    const progress::ItemPen& item = *pens->listItemPen[i];
    if (!item.game_object().active_in_hierarchy()) continue;
    ++shown;
    SCOPED_TRACE(i);
    const engine::Rect r = icon_rect(item);
    // The pen lies on the icon's rising diagonal; its body at u runs through the gradient at u + 0.67.
    for (float u : {-0.35f, -0.05f, 0.25f}) {
      const glm::vec2 at = r.center() + glm::vec2(u * 0.7071f) * (r.size().x * 0.5f);
      const glm::vec4 want = gm.ListBasePen[i].color.evaluate(u + 0.67f);
      const glm::vec4 got = f.at(px(at).x, px(at).y);
      EXPECT_TRUE(near_color(got, want, 0.09f))
          << "at u " << u << ": got " << got.r << "," << got.g << "," << got.b << " want " << want.r << "," << want.g
          << "," << want.b;
    }
  }
  EXPECT_EQ(shown, 9) << "three full rows of three";
  gpm->CloseShopPen();

  gpm->ClickShopEraser();
  de.step(40);
  f = de.capture();
  keep_screenshot(f, "shop_erasers.png");
  progress::UIEraserColtroller* erasers = gpm->eraserController.get();
  ASSERT_TRUE(erasers);
  // Each icon as an 8 x 8 grid of samples; any two must differ in a good part of it.
  std::vector<std::vector<glm::vec4>> seen;
  for (size_t i = 0; i < erasers->listItemEraser.size(); ++i) {
    const progress::ItemEraser& item = *erasers->listItemEraser[i];
    if (!item.game_object().active_in_hierarchy()) continue;
    SCOPED_TRACE(i);
    const engine::Rect r = icon_rect(item);
    std::vector<glm::vec4> grid;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const glm::vec2 at = r.min + r.size() * glm::vec2((x + 0.5f) / 8.0f, (y + 0.5f) / 8.0f);
        grid.push_back(f.at(px(at).x, px(at).y));
      }
    for (size_t k = 0; k < seen.size(); ++k) {
      int differ = 0;
      for (size_t c = 0; c < grid.size(); ++c)
        differ += glm::length(glm::vec3(grid[c]) - glm::vec3(seen[k][c])) > 0.25f;
      EXPECT_GE(differ, 6) << "looks like the eraser shown " << k << "th";
    }
    seen.push_back(grid);
  }
  EXPECT_EQ(seen.size(), gm.ListBaseEraser.size()) << "every eraser in view";
}

TEST_F(ShopWindow, ADragScrollsTheGridWithoutBuyingAndATapStillBuys) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  record().Gem = 250;
  gpm->ClickShopPen();
  de.step(40);
  progress::UIPenColtroller* shop = gpm->penController.get();
  ASSERT_TRUE(shop);
  auto* scroll = shop->game_object().get_component<game::ShopScroll>();
  ASSERT_TRUE(scroll);
  const size_t last = shop->listItemPen.size() - 1;
  ASSERT_FALSE(shop->listItemPen[last]->game_object().active_in_hierarchy()) << "the last row starts out of view";

  // Up from over a locked pen of the bottom row, less than a row: the grid follows the
  // finger (so the release is over the pen pressed), buys nothing, and comes to rest a row on.
  const glm::vec2 from = icon_rect(*shop->listItemPen[7]).center();
  const int h = de.eng().input().screen_height();
  glm::ivec2 w = to_window(from, h);
  push_motion(w.x, w.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w.x, w.y);
  de.step();
  for (int k = 1; k <= 10; ++k) {
    w = to_window(from + glm::vec2(0, 12.0f * k), h);
    push_motion(w.x, w.y);
    de.step();
  }
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w.x, w.y);
  de.step(40);
  EXPECT_EQ(record().Gem, 250);
  EXPECT_EQ(std::count(record().UnlockPen->begin(), record().UnlockPen->end(), true), 1);
  EXPECT_TRUE(shop->game_object().active_in_hierarchy());
  EXPECT_FLOAT_EQ(scroll->offset(), scroll->max_offset());
  EXPECT_GT(scroll->max_offset(), 0.0f);
  EXPECT_TRUE(shop->listItemPen[last]->game_object().active_in_hierarchy());
  EXPECT_FALSE(shop->listItemPen[0]->game_object().active_in_hierarchy());

  // A plain tap on the last pen buys and chooses it.
  click(de, icon_rect(*shop->listItemPen[last]).center());
  EXPECT_EQ(record().Gem, 150);
  EXPECT_EQ(record().PenSelected, static_cast<int>(last));
  EXPECT_TRUE(shop->listItemPen[last]->imgSelectd->active_in_hierarchy());
}

// The "IN USE" badge of the chosen item holds its text in every language:
// the text, laid out as the window draws it in the badge's label, stays
// inside the badge.
TEST_F(ShopWindow, TheInUseBadgeHoldsItsTextInEveryLanguage) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  de.eng().prefs().set_string("Language", "Arabic");  // the player's language from the start
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  auto* texts = const_cast<engine::TextCache*>(de.desktop()->text_cache());
  ASSERT_TRUE(texts && texts->available());
  gpm->ClickShopPen();
  de.step(40);
  keep_screenshot(de.capture(), "shop_pens_arabic.png");
  progress::UIPenColtroller* pens = gpm->penController.get();
  ASSERT_TRUE(pens);
  const progress::ItemPen& chosen = *pens->listItemPen.at(static_cast<size_t>(record().PenSelected));
  engine::Transform* badge = chosen.game_object().transform().find("Selected/InUse");
  ASSERT_TRUE(badge);
  engine::UIText* label = badge->game_object().get_component_in_children<engine::UIText>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "\u0642\u064A\u062F \u0627\u0644\u0627\u0633\u062A\u062E\u062F\u0627\u0645");
  const engine::UIRect* box = badge->game_object().get_component<engine::UIRect>();
  const engine::Rect b = box->screen_rect();
  const engine::Rect t = label->game_object().get_component<engine::UIRect>()->screen_rect();
  const float scale = b.size().x / box->size.x;  // screen pixels per reference pixel
  for (const framework::Language& lang : framework::kLanguages) {
    SCOPED_TRACE(std::string(lang.name));
    framework::LocalizationStore::Instance().SetCurrentLanguage(std::string(lang.name));
    const std::string text = framework::tr("Shop_In_Use");
    texts->set_language(std::string(lang.code));
    int px = static_cast<int>(std::lround(label->font_size * scale));
    const int wrap = static_cast<int>(std::lround(t.size().x));
    engine::TextureRef tex = texts->text(text, px, label->bold, wrap, label->align);
    // A word wider than its box is drawn smaller, down to half its size.
    if (tex.width > wrap) {
      px = std::max(px / 2, static_cast<int>(static_cast<float>(px) * wrap / tex.width));
      tex = texts->text(text, px, label->bold, wrap, label->align);
    }
    ASSERT_GT(tex.id, 0u);
    EXPECT_LE(tex.width, b.size().x) << text;
    EXPECT_LE(tex.height, b.size().y) << text << " runs out of its badge (" << tex.height << " of " << b.size().y << " px high)";
  }
  framework::LocalizationStore::Instance().SetCurrentLanguage("English");
  texts->set_language("en");
}

}  // namespace
}  // namespace backendtest
