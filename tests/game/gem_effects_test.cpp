// The small gem effects: the coin's one- and two-leg flights, and the gem
// counter's bounce when the counted number rises.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/gem_fly_view.h"
#include "progress/gems_rewards/effect_coin.h"
#include "tests/support/engine_fixture.h"

namespace {

// Drives the gem effects in fixed frames of a sixtieth of a second and judges them by what a
// player would see: an object's position, scale and visibility. The coin is started through its
// three set-up calls and followed frame by frame to its end. The counter's pulse is given a label
// and an icon, and only the label's text is changed, so the pulse has to notice a rise by itself.
constexpr float kFrame = 1.0f / 60.0f;

class GemEffectsTest : public testsupport::EngineTest {};

// Compares x, y and z separately; each may differ by less than 0.01.
bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-2f)); }

TEST_F(GemEffectsTest, TheCoinFliesItsLegsThenHides) {
  struct Case {
    const char* form;
    int legs;
    bool in_game;
  };
  // The middle point lies well off the straight line from start to end, so a flight that skipped
  // it would not come close by chance.
  const glm::vec3 start(0, 0, 0), mid(2, 3, 0), end(-4, 1, 0);
  for (const Case c : {Case{"one leg", 1, false}, Case{"two legs", 2, false}, Case{"in game", 2, true}}) {
    engine::GameObject* g = engine::create_object("Coin");
    g->transform().set_position(start);
    // Hidden first, so that being active after the set-up call proves the call showed it.
    g->set_active(false);
    auto* coin = g->add_component<progress::EffectCoin>();
    if (c.legs == 1) {
      coin->SetUp(end);
    } else if (c.in_game) {
      coin->SetUpInGame(mid, end);
    } else {
      coin->SetUp(mid, end);
    }
    EXPECT_TRUE(g->active_self()) << c.form << ": shown for its flight";
    // Frame by frame: how close it passes the middle point, and when it lands.
    const float total = c.legs == 2 ? progress::EffectCoin::kFirstLegSeconds + progress::EffectCoin::kSecondLegSeconds
                                    : progress::EffectCoin::kSingleLegSeconds;
    // Both start at values no flight produces: the first distance replaces 1e9, and a landing time
    // still at -1 fails the time check below.
    float closest = 1e9f, landed = -1;
    // t is the time flown once the step in the body is done. Three spare frames leave room for a
    // late landing.
    for (float t = kFrame; t < total + 3 * kFrame; t += kFrame) {
      step(1, kFrame);
      closest = std::min(closest, glm::distance(g->transform().position(), mid));
      if (landed < 0 && Near(g->transform().position(), end)) landed = t;
    }
    if (c.legs == 2) {
      EXPECT_LT(closest, 1e-2f) << c.form << ": the first leg ends on the middle point";
    }
    // The tolerance is two and a half frames, about 0.04 s.
    EXPECT_NEAR(landed, total, 2.5f * kFrame) << c.form;
    EXPECT_TRUE(Near(g->transform().position(), end)) << c.form;
    EXPECT_FALSE(g->active_self()) << c.form << ": hidden once it arrived";
    engine::destroy(g);
    step();
  }
}

TEST_F(GemEffectsTest, TheCounterIconBouncesOnlyWhenTheNumberRises) {
  engine::GameObject* counter = engine::create_object("BtnGem");
  engine::GameObject* icon = engine::create_object("Icon", counter);
  auto* text = engine::create_object("TxtGem", counter)->add_component<engine::UIText>();
  text->text = "10";
  auto* pulse = counter->add_component<game::GemLabelPulse>();
  pulse->label = text;
  pulse->icon = icon;
  // These frames let the pulse take "10" as its starting number.
  step(2, kFrame);
  EXPECT_EQ(icon->transform().local_scale(), glm::vec3(1.0f)) << "the first number read is no rise";
  text->text = "9";
  step(1, kFrame);
  EXPECT_EQ(icon->transform().local_scale(), glm::vec3(1.0f)) << "spending does not bounce";
  text->text = "25";
  step(1, kFrame);
  // One frame after going from 9 to 25 the icon must already be over 5% larger; 0.3 s later it is
  // back at its normal size.
  EXPECT_GT(icon->transform().local_scale().x, 1.05f);
  run_for(0.3f, kFrame);
  EXPECT_TRUE(Near(icon->transform().local_scale(), glm::vec3(1.0f)));
}

}  // namespace
