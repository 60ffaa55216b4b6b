// The pen and eraser shop lists on a small catalogue: item states, the
// 100-gem purchase that saves, the choice that does not, too few gems sending
// the player to the free gems, and the pictures the items show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/engine.h"
#include "engine/texture2d.h"
#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/game_play_screen.h"
#include "progress/pens_erasers/shop_items.h"
#include "progress/pens_erasers/shop_pictures.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/user_data_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// The game-play screen as the shop items reach it, counting what they ask of it.
class FakeScreen : public engine::Behaviour<FakeScreen, progress::GamePlayScreen> {
 public:
  // Prepare fills these three after it has made the screen; the list accessors below hand out
  // whatever they hold at that moment.
  engine::Ref<engine::UIText> gems;
  engine::Ref<progress::UIPenColtroller> pens;
  engine::Ref<progress::UIEraserColtroller> erasers;
  // The counters start at 0, but the two changed values start at -1, because 0 is a valid item
  // index and could not stand for "never asked".
  int closed_pen = 0, closed_eraser = 0, free_gem = 0, changed_pen = -1, changed_eraser = -1;

  engine::UIText* GemText() const override { return gems.get(); }
  const std::vector<engine::Ref<progress::itemAdsGem>>& AdsGemSlots() const override { return slots_; }
  progress::UIPenColtroller* PenList() const override { return pens.get(); }
  progress::UIEraserColtroller* EraserList() const override { return erasers.get(); }
  void ClickLevel(int) override {}
  // Besides counting, this hides the list, so a test can tell from active_self() whether the shop
  // was closed.
  void CloseShopPen() override {
    ++closed_pen;
    if (progress::UIPenColtroller* p = pens.get()) p->game_object().set_active(false);
  }
  void CloseShopEraser() override {
    ++closed_eraser;
    if (progress::UIEraserColtroller* e = erasers.get()) e->game_object().set_active(false);
  }
  void ShowFreeGem() override { ++free_gem; }
  void ChangePen(int i) override { changed_pen = i; }
  void ChangeEraser(int i) override { changed_eraser = i; }
  // The calls from here on are accepted and ignored, as no test in these shop lists looks at them.
  void CreatFlyGem(glm::vec3) override {}
  void DePool(engine::GameObject&) override {}
  void AnimateNum(int, int, engine::UIText&, float) override {}
  void ShowNoVideoNotice() override {}

 private:
  // Stays empty; it exists because AdsGemSlots returns a reference and needs an object that
  // outlives the call.
  std::vector<engine::Ref<progress::itemAdsGem>> slots_;
};

// Two keys, a at position 0 and b at position 1.
engine::Gradient TwoColours(glm::vec4 a, glm::vec4 b) { return engine::Gradient{{{0, a}, {1, b}}}; }

class ShopItemsTest : public testsupport::EngineTest {
 protected:
  // The base fixture goes first, because Prepare already creates engine objects.
  void SetUp() override {
    EngineTest::SetUp();
    Prepare();
  }
  // A fresh start on a new record: the game manager with a small catalogue,
  // the record, the screen and both (hidden) shop lists.
  void FreshStart() {
    restart();
    // The old save has to go before Prepare, whose Load would otherwise bring back the gems and
    // pens of the previous case.
    std::filesystem::remove_all(data_dir());
    std::filesystem::create_directories(data_dir());
    Prepare();
  }
  void Prepare() {
    // The catalogues are filled before Load. The tests index UnlockPen up to 3 straight
    // afterwards, so the record must already have an entry for each of the four pens.
    auto* gm = engine::create_object("GameManager")->add_component<progress::GameManager>();
    gm->ListBasePen.assign(4, progress::BasePen{});
    // Pen 0 keeps the default colour, which is why the gradient test starts at pen 1.
    gm->ListBasePen[1].color = TwoColours({1, 0, 0, 1}, {1, 1, 0, 1});
    gm->ListBasePen[2].color = TwoColours({0, 0, 1, 1}, {0, 1, 1, 1});
    gm->ListBasePen[3].color = TwoColours({0, 0.6f, 0, 1}, {0.8f, 1, 0, 1});
    gm->ListBaseEraser.assign(3, progress::BaseEraser{});
    gm->ListBaseEraser[0].sprEraser = "eraser_block";
    gm->ListBaseEraser[1].sprEraser = "eraser_star";
    gm->ListBaseEraser[2].sprEraser = "eraser_cloud";
    // The key is set before Load, which needs it to read an encrypted save.
    progress::UserDataManager::Instance().InitDesEncrypt(progress::GlobalConstants::DesKey());
    progress::UserDataManager::Instance().Load();

    screen = engine::create_object("Screen")->add_component<FakeScreen>();
    // The shop items find their screen through the current GamePlayScreen, so the fake has to be
    // registered before a list is opened or an item tapped.
    progress::GamePlayScreen::SetCurrent(screen);
    engine::GameObject* label = engine::create_object("Gems");
    label->add_component<engine::UIRect>();
    screen->gems = label->add_component<engine::UIText>();
    screen->pens = MakeList<progress::UIPenColtroller, progress::ItemPen>("PenShop");
    screen->erasers = MakeList<progress::UIEraserColtroller, progress::ItemEraser>("EraserShop");
  }

  // A hidden shop list with its item template, as the scene builds one.
  template <class List, class Item>
  List* MakeList(const char* name) {
    engine::GameObject* root = engine::create_object(name);
    // Hidden before any part is attached, so the list first becomes active in OpenPens or
    // OpenErasers. A test can therefore still change the record after SetUp and have the items
    // show it.
    root->set_active(false);
    root->add_component<engine::UIRect>();
    engine::GameObject* content = engine::create_object("Content", root);
    content->add_component<engine::UIRect>();
    // The template hangs under the root and not under content, so it does not count among the
    // children of content, where the built items go.
    engine::GameObject* prefab = engine::create_object("Prefab", root);
    prefab->add_component<engine::UIRect>();
    auto* item = prefab->add_component<Item>();
    item->sprKhungLock = "frame_locked";
    item->sprKhungUnlock = "frame_unlocked";
    item->imgKhung = prefab->add_component<engine::UIImage>();
    engine::GameObject* icon = engine::create_object("Icon", prefab);
    icon->add_component<engine::UIRect>();
    item->imgIcon = icon->add_component<engine::UIImage>();
    item->imgSelectd = engine::create_object("Selected", prefab);
    item->txtPrice = engine::create_object("Price", prefab);
    // The template itself stays hidden; only the items made from it are meant to be seen.
    prefab->set_active(false);
    auto* list = root->add_component<List>();
    // The two list types name their template field differently. if constexpr drops the branch that
    // does not fit the type; a plain if would not compile.
    if constexpr (std::is_same_v<Item, progress::ItemPen>) {
      list->itemPenPrefab = prefab;
    } else {
      list->itemEraserPrefab = prefab;
    }
    list->content = content;
    return list;
  }

  // This is the live record, not a copy: a change made through it is seen by the shop at once but
  // reaches the file only through Save.
  progress::UserData& record() { return progress::UserDataManager::Instance().GetService(); }
  progress::UIPenColtroller& pens() { return *screen->pens; }
  progress::UIEraserColtroller& erasers() { return *screen->erasers; }
  void OpenPens() { pens().game_object().set_active(true); }
  void OpenErasers() { erasers().game_object().set_active(true); }
  // Reads the file as raw bytes, so two results can be compared without decrypting them. If the
  // file cannot be opened the result is an empty string.
  std::string SavedBytes() {
    std::ifstream in(progress::UserDataManager::Instance().dataFilePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Which items show the chosen mark.
  template <class List>
  std::vector<int> Marked(List& list) {
    // Collects every marked index instead of stopping at the first, so no mark at all and two
    // marks at once both fail the comparison with a single expected index.
    std::vector<int> out;
    int i = 0;
    if constexpr (std::is_same_v<List, progress::UIPenColtroller>) {
      for (auto& it : list.listItemPen) {
        if (it->imgSelectd->active_self()) out.push_back(i);
        ++i;
      }
    } else {
      for (auto& it : list.listItemEraser) {
        if (it->imgSelectd->active_self()) out.push_back(i);
        ++i;
      }
    }
    return out;
  }

  // Prepare replaces this pointer, so an item or list kept from before a FreshStart belongs to the
  // earlier screen.
  FakeScreen* screen = nullptr;
};

TEST_F(ShopItemsTest, ATapOnALockedPenBuysItOnlyWithAHundredGems) {
  struct Case {
    int gems;
    bool bought;
    int gems_after;
  };
  // 99 and 100 sit on either side of the price: 99 is refused and kept, 100 buys and leaves 0, and
  // 150 leaves 50. The 100 case must stay last, because the checks after the loop read back what
  // it saved.
  for (const Case c : {Case{99, false, 99}, Case{0, false, 0}, Case{150, true, 50}, Case{100, true, 0}}) {
    SCOPED_TRACE(c.gems);
    FreshStart();
    record().Gem = c.gems;
    // Saving first puts the starting balance in the file, so any later difference in the bytes
    // comes from the tap.
    ASSERT_TRUE(progress::UserDataManager::Instance().Save().ok);
    const std::string before = SavedBytes();
    OpenPens();
    // A new record owns only pen 0, so pen 2 is locked here.
    pens().listItemPen[2]->ClickSelected();

    EXPECT_EQ(record().Gem, c.gems_after);
    EXPECT_EQ((*record().UnlockPen)[2], c.bought);
    EXPECT_EQ(record().PenSelected, c.bought ? 2 : 0);
    // Too few gems: the shop closes and the free gems open; nothing else moves.
    EXPECT_EQ(screen->closed_pen, c.bought ? 0 : 1);
    EXPECT_EQ(screen->free_gem, c.bought ? 0 : 1);
    EXPECT_EQ(pens().game_object().active_self(), c.bought);
    EXPECT_EQ(screen->changed_pen, c.bought ? 2 : -1);
    // A purchase is saved at once, and the gem label shows the new balance.
    EXPECT_EQ(SavedBytes() != before, c.bought);
    // The label starts out blank and only a purchase writes to it, so after a refusal it must
    // still be blank.
    EXPECT_EQ(screen->gems->text, c.bought ? std::to_string(c.gems_after) : "");
    EXPECT_EQ(Marked(pens()), std::vector<int>({c.bought ? 2 : 0}));
  }
  // What the last purchase saved is what a restart reads.
  restart();
  progress::UserDataManager::Instance().InitDesEncrypt(progress::GlobalConstants::DesKey());
  // Only the game manager and the record are set up again, without a screen or shop lists, so the
  // values below can come only from the file.
  engine::create_object("GameManager")->add_component<progress::GameManager>()->ListBasePen.assign(4, progress::BasePen{});
  progress::UserDataManager::Instance().Load();
  // The balance of the last case, 100 less the price of 100.
  EXPECT_EQ(record().Gem, 0);
  EXPECT_TRUE((*record().UnlockPen)[2]);
  EXPECT_EQ(record().PenSelected, 2);
}

TEST_F(ShopItemsTest, ATapOnAnOwnedItemChoosesItForFreeAndWaitsForTheNextSave) {
  struct Case {
    const char* what;
    int selected_before, tapped;
  };
  for (const Case c : {Case{"the chosen pen again", 1, 1}, Case{"another owned pen", 1, 3}, Case{"the first pen", 3, 0}}) {
    SCOPED_TRACE(c.what);
    FreshStart();
    // 120 gems would pay for a pen, so an unchanged balance shows that an owned one is not
    // charged, rather than that the player could not afford it.
    record().Gem = 120;
    (*record().UnlockPen)[1] = (*record().UnlockPen)[3] = true;
    record().PenSelected = c.selected_before;
    ASSERT_TRUE(progress::UserDataManager::Instance().Save().ok);
    // Taken after the save that already holds the old selection; a tap that saved would write a
    // different PenSelected, except in the first case, where the selection stays 1.
    const std::string before = SavedBytes();
    OpenPens();
    pens().listItemPen[static_cast<size_t>(c.tapped)]->ClickSelected();
    EXPECT_EQ(record().PenSelected, c.tapped);
    EXPECT_EQ(record().Gem, 120);
    EXPECT_EQ(SavedBytes(), before) << "a choice alone must not save";
    // The screen is told of the choice even when the tapped pen was already the chosen one.
    EXPECT_EQ(screen->changed_pen, c.tapped);
    EXPECT_EQ(screen->free_gem, 0);
    EXPECT_TRUE(pens().game_object().active_self());
    EXPECT_EQ(Marked(pens()), std::vector<int>({c.tapped}));
  }
}

TEST_F(ShopItemsTest, ItemsShowLockedOwnedAndChosen) {
  (*record().UnlockPen)[3] = true;
  record().PenSelected = 3;
  OpenPens();
  struct Case {
    int id;
    bool price, mark;
    const char* frame;
  };
  // Pen 0 is owned from the start and pen 3 by the line above, so both have the unlocked frame and
  // no price. Only pen 3 also has the mark, as owning and being chosen are shown separately.
  for (const Case c : {Case{0, false, false, "frame_unlocked"}, Case{1, true, false, "frame_locked"},
                       Case{2, true, false, "frame_locked"}, Case{3, false, true, "frame_unlocked"}}) {
    SCOPED_TRACE(c.id);
    const progress::ItemPen& item = *pens().listItemPen[static_cast<size_t>(c.id)];
    EXPECT_EQ(item.id, c.id);
    EXPECT_EQ(item.txtPrice->active_self(), c.price);
    EXPECT_EQ(item.imgSelectd->active_self(), c.mark);
    EXPECT_EQ(item.imgKhung->sprite, c.frame);
  }
}

TEST_F(ShopItemsTest, TheListIsBuiltOnceAndRefreshedOnlyByTaps) {
  OpenPens();
  ASSERT_EQ(pens().listItemPen.size(), 4u);
  std::vector<progress::ItemPen*> first;
  // The addresses are kept so that the second opening can be checked for the very same objects,
  // not merely for equal ones.
  for (auto& it : pens().listItemPen) first.push_back(it.get());
  pens().game_object().set_active(false);
  // Changed behind the shop's back: the second opening shows the same items as they were.
  record().PenSelected = 2;
  (*record().UnlockPen)[2] = true;
  OpenPens();
  ASSERT_EQ(pens().listItemPen.size(), 4u);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(pens().listItemPen[i].get(), first[i]);
  // Counting the children as well catches items that were created again but never entered in
  // listItemPen.
  EXPECT_EQ(pens().content->transform().child_count(), 4);
  // The record already says pen 2, but opening alone does not refresh, so the mark is still on pen
  // 0.
  EXPECT_EQ(Marked(pens()), std::vector<int>({0}));
  // A purchase refreshes every item.
  record().Gem = 100;
  // Pen 1 is still locked, so this tap spends the 100 gems and moves the choice from 2 to 1.
  pens().listItemPen[1]->ClickSelected();
  EXPECT_EQ(Marked(pens()), std::vector<int>({1}));
  // Pen 2 was unlocked in the record earlier but not tapped. Its price disappears only now, which
  // shows that the refresh reaches the other items too.
  EXPECT_FALSE(pens().listItemPen[2]->txtPrice->active_self());
}

TEST_F(ShopItemsTest, BuyingAnEraserKeepsThePen) {
  (*record().UnlockPen)[2] = true;
  record().PenSelected = 2;
  record().Gem = 230;
  // The pen shop is opened as well, so that its mark can be checked after the eraser is bought.
  OpenPens();
  OpenErasers();
  erasers().listItemEraser[1]->ClickSelected();
  EXPECT_EQ(record().EraserSelected, 1);
  EXPECT_TRUE((*record().UnlockEraser)[1]);
  // 230 less the price of 100.
  EXPECT_EQ(record().Gem, 130);
  EXPECT_EQ(record().PenSelected, 2);
  // Still the starting -1: buying an eraser must not ask the screen to change the pen.
  EXPECT_EQ(screen->changed_pen, -1);
  EXPECT_EQ(screen->changed_eraser, 1);
  EXPECT_EQ(Marked(pens()), std::vector<int>({2}));
  EXPECT_EQ(Marked(erasers()), std::vector<int>({1}));
  // Too few gems for the next one: the eraser shop closes, not the pen shop.
  record().Gem = 99;
  // Eraser 2 is still locked and 99 is one gem short, so this tap takes the refusal path.
  erasers().listItemEraser[2]->ClickSelected();
  EXPECT_EQ(screen->closed_eraser, 1);
  EXPECT_EQ(screen->closed_pen, 0);
  EXPECT_EQ(screen->free_gem, 1);
  EXPECT_FALSE((*record().UnlockEraser)[2]);
}

TEST_F(ShopItemsTest, EachPenIconRunsThroughItsOwnGradient) {
  OpenPens();
  // Collects the picture names; a set keeps equal names once, so three entries at the end mean
  // three different pictures.
  std::set<std::string> names;
  const progress::GameManager& gm = progress::GameManager::Instance();
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    const engine::UIImage& icon = *pens().listItemPen[static_cast<size_t>(i)]->imgIcon;
    names.insert(icon.sprite);
    auto tex = engine::Texture2D::find(icon.sprite);
    ASSERT_TRUE(tex);
    // Along the pen's body (the diagonal through the middle): the gradient's colour there.
    for (float u : {-0.35f, -0.05f, 0.25f}) {
      // Picture coordinates run from -1 to 1 with the middle at 0. 0.7071 is one over the square
      // root of two, so the point lies at distance u from the middle along the diagonal.
      const float x = u * 0.7071f, y = u * 0.7071f;
      // Turns -1..1 into a pixel index. For u = 0.25, x is about 0.177, and (0.177 + 1) * 0.5
      // gives a column about 0.59 of the way across.
      const glm::vec4 got = tex->get_pixel(static_cast<int>((x + 1) * 0.5f * tex->width()),
                                           static_cast<int>((y + 1) * 0.5f * tex->height()));
      // The shift by 0.67 turns the place on the pen into a place in the gradient: the three
      // samples read it at 0.32, 0.62 and 0.92. It has to agree with the way the icon is drawn.
      const glm::vec4 want = gm.ListBasePen[static_cast<size_t>(i)].color.evaluate(u + 0.67f);
      // The tolerance of 0.03, under 8 steps of 255, leaves room for rounding to whole pixels and
      // to stored colour values.
      EXPECT_NEAR(got.r, want.r, 0.03f) << u;
      EXPECT_NEAR(got.g, want.g, 0.03f) << u;
      EXPECT_NEAR(got.b, want.b, 0.03f) << u;
    }
    // Outside the pen the picture is clear.
    EXPECT_LT(tex->get_pixel(4, tex->height() - 4).a, 0.01f);
  }
  EXPECT_EQ(names.size(), 3u);
  // The same gradient gives the same picture again.
  EXPECT_EQ(progress::PenIconSprite(1, gm.ListBasePen[1].color), pens().listItemPen[1]->imgIcon->sprite);
}

TEST_F(ShopItemsTest, EveryEraserRecipeDrawsAPictureOfItsOwn) {
  std::vector<std::vector<glm::vec4>> pictures;
  for (std::string_view recipe : progress::EraserRecipes()) {
    SCOPED_TRACE(recipe);
    const std::string name = progress::EraserRecipeSprite(recipe);
    // Asking twice must give the same name, so a repeated request does not lead to a second
    // picture.
    EXPECT_EQ(progress::EraserRecipeSprite(recipe), name);
    auto tex = engine::Texture2D::find(name);
    ASSERT_TRUE(tex);
    const std::vector<glm::vec4> px = tex->get_pixels();
    int opaque = 0;
    // The comparison counts as 1 or 0, so the sum is the number of nearly opaque pixels; more than
    // a fifth of the picture must be so.
    for (const glm::vec4& p : px) opaque += p.a > 0.9f;
    EXPECT_GT(opaque, static_cast<int>(px.size()) / 5) << "nearly empty";
    // Each picture is compared with all earlier ones, which covers every pair once. The loop
    // indexes other by the size of px, so all recipes must draw pictures of the same size.
    for (const auto& other : pictures) {
      int differ = 0;
      // A pixel differs when its colour and alpha together are more than 0.2 away, so faint
      // shading does not count. More than one pixel in twenty must differ.
      for (size_t k = 0; k < px.size(); ++k) differ += glm::length(px[k] - other[k]) > 0.2f;
      EXPECT_GT(differ, static_cast<int>(px.size()) / 20) << "looks like an earlier eraser";
    }
    pictures.push_back(px);
  }
  EXPECT_GE(pictures.size(), 6u);
  // Emptied here so that the message found below can only come from the unknown recipe, which
  // falls back to the block eraser and logs its name.
  clear_logs();
  EXPECT_EQ(progress::EraserRecipeSprite("no_such_eraser"), progress::EraserRecipeSprite("eraser_block"));
  EXPECT_TRUE(logged("no_such_eraser"));
}

TEST_F(ShopItemsTest, ErasersShowTheirDrawnPictureInTheShopAndTheLevel) {
  progress::GameManager& gm = progress::GameManager::Instance();
  // Added before the first opening, because the list is built then and not again.
  gm.ListBaseEraser.push_back(progress::BaseEraser{});  // a plain sprite stays as it is
  gm.ListBaseEraser.back().sprEraser = "eraser";
  OpenErasers();
  ASSERT_EQ(erasers().listItemEraser.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    const std::string& shown = erasers().listItemEraser[static_cast<size_t>(i)]->imgIcon->sprite;
    EXPECT_TRUE(engine::Texture2D::is_texture_name(shown)) << i;
    // The catalogue entry must hold the drawn picture's name as well, in place of a recipe name
    // such as eraser_block, so that whoever reads sprEraser later gets the same picture as the
    // shop.
    EXPECT_EQ(gm.ListBaseEraser[static_cast<size_t>(i)].sprEraser, shown) << i;
  }
  EXPECT_NE(erasers().listItemEraser[0]->imgIcon->sprite, erasers().listItemEraser[1]->imgIcon->sprite);
  EXPECT_EQ(erasers().listItemEraser[3]->imgIcon->sprite, "eraser");
}

}  // namespace
