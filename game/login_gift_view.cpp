/*
 * Builds the seven-day login gift box and the two ways into it: the login counter, which opens it
 * by itself when a gift is due, and a button on the screen. BuildDailyLogin registers BuildGiftBox
 * as a template, and OpenGiftBox has the BoxController make and show a copy. The box's claim hands
 * a fill function to openReward, which passes it on to the shared reward box. LoginGift::Due
 * decides in each place whether a gift waits, so the automatic opening and the button follow the
 * same rule.
 */
#include "game/login_gift_view.h"

#include <string>

#include "engine/engine.h"
#include "engine/resources.h"
#include "framework/localization/localization.h"
#include "framework/popups/box_controller.h"
#include "game/gameplay_widgets.h"
#include "game/gem_reward_box.h"
#include "progress/daily_login/login_gift.h"
#include "progress/daily_login/login_gift_box.h"
#include "progress/daily_login/ui_login_7day.h"
#include "progress/gems_rewards/open_box.h"

namespace game {

using namespace game::ui;
using engine::GameObject;

namespace {

// Puts n in place of the first "{0}": "Day {0}" with 3 gives "Day 3". A translation without the
// mark gets the number at its end, because replace would throw on a position of npos.
std::string WithNumber(std::string text, int n) {
  const auto at = text.find("{0}");
  if (at == std::string::npos) return text + " " + std::to_string(n);
  return text.replace(at, 3, std::to_string(n));
}

// One day: a card with its number, a gem and the amount; a gold glow behind
// the day that is due and a tick over the days taken.
void DayTile(GameObject& panel, progress::LoginGiftBox& box, int day, glm::vec2 at, glm::vec2 size) {
  // `day` counts from 0 and indexes both kGems and box.days, so it must stay within 0 to 6; names
  // and labels show day + 1.
  GameObject* tile = Rect(&panel, "Day" + std::to_string(day + 1), kCenter, at, size);
  // Thirteen larger than the card on each side and made before it, so just a border of the glow
  // shows.
  GameObject* glow = Rect(tile, "Today", kCenter, {0, 0}, size + glm::vec2(26, 26));
  Image(glow, "rounded", {colour::Gold.r, colour::Gold.g, colour::Gold.b, 0.55f}, 44.0f, false);
  GameObject* card = Rect(tile, "Card", kCenter, {0, 0}, size);
  auto* frame = Image(card, "rounded", colour::White, 34.0f, false);
  Text(card, "Label", WithNumber(framework::tr("Login_Gift_Day_N"), day + 1), 38, colour::InkSoft, kTop, {0, -14},
       {size.x - 16, 56}, true);
  // The seventh day has a wider tile and gets a larger gem to match.
  const float gem = day == 6 ? 130.0f : 96.0f;
  GameObject* icon = Rect(card, "Gem", kCenter, {0, 6}, {gem, gem});
  Image(icon, "gem", colour::Teal, 0.0f, false);
  Text(card, "Amount", "+" + std::to_string(progress::LoginGift::kGems[static_cast<size_t>(day)]), 44, colour::Ink, kBottom,
       {0, 14}, {size.x - 16, 64}, true);
  // A white veil at 70 percent over the finished card: the day fades but its amount can still be
  // read. It has to be made after the label, gem and amount to cover them.
  GameObject* taken = Rect(card, "Taken", kCenter, {0, 0}, size);
  Image(taken, "rounded", {1, 1, 1, 0.7f}, 34.0f, false);
  GameObject* tick = Rect(taken, "Tick", kCenter, {0, 0}, {110, 110});
  Image(tick, "circle", colour::Green, 0.0f, false);
  Text(tick, "Mark", "\u2714", 70, colour::White, kCenter, {0, 0}, {110, 110}, true);
  // Glow and veil are both left switched on here; the box gets the pointers, and telling the days
  // apart is its job.
  auto& slot = box.days[static_cast<size_t>(day)];
  slot.frame = frame;
  slot.claimed = taken;
  slot.today = glow;
}

// Runs for each copy made from the template. The json argument is unused because the whole box is
// built in code.
void BuildGiftBox(GameObject& root, const nlohmann::json*) {
  root.name = "LoginGiftBox";
  root.layer = engine::kUILayer;
  root.add_component<engine::Canvas>();
  auto* box = root.add_component<progress::LoginGiftBox>();
  box->isPopup = true;

  // Added before the panel, so the shade lies behind it and over the rest of the screen.
  GameObject* dim = Fill(&root, "Dim");
  Image(dim, "square", colour::Shade, 0.0f);
  const glm::vec2 size{980, 1240};
  GameObject* panel = Rect(&root, "MainPanel", kCenter, {0, 0}, size);
  Image(panel, "rounded", colour::Card, 48.0f);
  box->mainPanel = panel;
  GameObject* band = Rect(panel, "Title", kTop, {0, -36}, {size.x - 120, 120});
  Image(band, "rounded", colour::Gold, 40.0f, false);
  Text(band, "Text", framework::tr("Login_Gift_Title"), 58, colour::White, kCenter, {0, 0}, {size.x - 160, 110}, true);
  Text(panel, "Info", framework::tr("Login_Gift_Info"), 40, colour::InkSoft, kTop, {0, -180}, {size.x - 100, 90});

  // Days 1 to 4 on the first row, 5 and 6 with the larger day 7 below.
  const glm::vec2 tile{200, 280};
  // Tiles 200 wide at steps of 220, with middles from -330 to 330, leave gaps of 20; the glow's 13
  // on one side fits into such a gap without touching the next card.
  for (int d = 0; d < 4; ++d) DayTile(*panel, *box, d, {-330.0f + 220.0f * d, 150}, tile);
  DayTile(*panel, *box, 4, {-330, -170}, tile);
  DayTile(*panel, *box, 5, {-110, -170}, tile);
  // Middle 220 and width 420 span 10 to 430, so the last tile ends flush with the fourth tile
  // above it and keeps the gap of 20 after day 6.
  DayTile(*panel, *box, 6, {220, -170}, {420, 280});

  engine::Ref<progress::LoginGiftBox> self(box);
  GameObject* claim = Button(panel, "BtnClaim", kBottom, {0, 60}, {480, 150}, colour::Green,
                             framework::tr("Login_Gift_Claim"), 60, [self] {
                               if (progress::LoginGiftBox* b = self.get()) b->ClickClaim();
                             });
  box->btnClaim = claim->get_component<engine::UIButton>();
  // The day number is not needed here. `filled` is captured by value because the reward box may
  // take some frames to load, long after this call has returned; it is called without a test and
  // must hold a function.
  box->openReward = [](int, std::function<void(progress::OpenBox&)> filled) {
    ShowRewardBox([filled](progress::OpenBox& reward) { filled(reward); }, framework::tr("Login_Gift_Reward"));
  };
  CloseButton(panel, [self] {
    if (progress::LoginGiftBox* b = self.get()) b->Close();
  });
  // A new copy stays hidden until Show is called on it.
  root.set_active(false);
}

// No existing instance is passed, and no first-load step is needed since BuildGiftBox has already
// done all the dressing. A load that fails arrives as null and shows nothing.
void OpenGiftBox() {
  framework::BoxController::Instance()->GetBoxAsync(
      nullptr, nullptr,
      [](framework::BaseBox* box) {
        if (box) box->Show();
      },
      progress::LoginGiftBox::PATH);
}

// Shows the screen's gift button while a gift waits.
class GiftButtonWatch : public engine::Behaviour<GiftButtonWatch> {
 public:
  // A Ref, so a button that has been destroyed reads as null and update does nothing.
  engine::Ref<GameObject> button;
  void update() override {
    if (GameObject* b = button.get()) {
      const bool due = progress::LoginGift::Due();
      // Switches the button just when the state changes, not on each frame.
      if (b->active_self() != due) b->set_active(due);
    }
  }
};

}  // namespace

void BuildDailyLogin(GameObject& canvas) {
  engine::Resources& res = engine::resources();
  // The scene is built again whenever it is reloaded, for example on a change of language, while
  // the template may still be registered.
  if (!res.has_template(progress::LoginGiftBox::PATH)) res.register_template(progress::LoginGiftBox::PATH, BuildGiftBox);
  GameObject* counter = engine::create_object("UILogin7Day");
  auto* login = counter->add_component<progress::UILogin7Day>();
  // Every start while today's gift waits: a box closed unclaimed, or a game
  // ended during the box, comes back.
  login->onCounted = [](bool) {
    // The counter's own flag is ignored; what counts is whether the gift is still waiting.
    if (progress::LoginGift::Due()) OpenGiftBox();
  };
  GameObject* gift = Button(&canvas, "BtnLoginGift", kTopLeft, {40, -200}, {110, 110}, colour::Gold, "", 40,
                            [] { OpenGiftBox(); }, "circle");
  GameObject* icon = Rect(gift, "Icon", kCenter, {0, 0}, {70, 70});
  Image(icon, "gem", colour::White, 0.0f, false);
  GameObject* dot = Rect(gift, "Dot", kTopRight, {6, 6}, {34, 34});
  Image(dot, "circle", colour::Red, 0.0f, false);
  // Set at once, so the button does not flash up before the first update of the watcher.
  gift->set_active(progress::LoginGift::Due());
  // The watcher sits on the counter object and not on the button, because it switches the button
  // off and must go on running to switch it back on.
  counter->add_component<GiftButtonWatch>()->button = gift;
}

}  // namespace game
