#include "services/ads/placeholder_advert.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "framework/localization/localization.h"

namespace services {

namespace {
constexpr float kDensity = 3.0f;  // reference pixels per density unit (1080 / 360)

engine::GameObject* ui_child(engine::GameObject* parent, const char* name) {
  engine::GameObject* g = engine::create_object(name, parent);
  g->layer = engine::kUILayer;
  return g;
}

engine::UIRect* rect(engine::GameObject* g, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto* r = g->add_component<engine::UIRect>();
  r->anchor = anchor;
  r->anchored_position = pos;
  r->size = size;
  return r;
}

engine::UIText* text(engine::GameObject* parent, const char* name, const std::string& value, glm::vec2 anchor,
                     glm::vec2 pos, float font, bool bold) {
  engine::GameObject* g = ui_child(parent, name);
  // The box is 1000 wide and 1.6 times the font size high, so a font of 40 gets a height of 64.
  rect(g, anchor, pos, {1000, font * 1.6f});
  auto* t = g->add_component<engine::UIText>();
  t->text = value;
  t->font_size = font;
  t->bold = bold;
  t->color = glm::vec4(1.0f);
  return t;
}

engine::GameObject* button(engine::GameObject* parent, const char* name, const std::string& label, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, glm::vec4 color, std::function<void()> fn) {
  engine::GameObject* g = ui_child(parent, name);
  rect(g, anchor, pos, size);
  auto* img = g->add_component<engine::UIImage>();
  img->color = color;
  g->add_component<engine::UIButton>()->add_listener(std::move(fn));
  engine::UIText* t = text(g, "Label", label, {0.5f, 0.5f}, {0, 0}, 44, true);
  // text() made the label's box 1000 wide; it takes the button's size instead, for example 220 by
  // 110 for Close.
  t->game_object().get_component<engine::UIRect>()->size = size;
  return g;
}
// The advert's heading by its format.
std::string FormatTitle(const std::string& format) {
  if (format == "Rewarded") return framework::tr("Ad_Format_Rewarded");
  if (format == "App open") return framework::tr("Ad_Format_AppOpen");
  return framework::tr("Ad_Format_Interstitial");
}
}  // namespace

PlaceholderAdvert* PlaceholderAdvert::Create(const std::string& format, const std::string& placement, float duration,
                                             bool draw, bool auto_close) {
  engine::GameObject* root = engine::create_object("Placeholder advert");
  root->layer = engine::kUILayer;
  engine::dont_destroy_on_load(*root);
  auto* ad = root->add_component<PlaceholderAdvert>();
  ad->format = format;
  ad->placement = placement;
  ad->duration = duration;
  ad->remaining = duration;
  // Without a view there is no close button to press, so an undrawn advert closes itself when the
  // countdown ends, even if the caller passed auto_close as false.
  ad->auto_close = auto_close || !draw;
  // Comes after the fields are set, because BuildView reads format, placement and remaining for
  // its texts.
  if (draw) ad->BuildView();
  // A full-screen advert sits above the game as its own screen: the game
  // hears no tap or key (the back key included) until it goes.
  engine::input().begin_capture(*root);
  return ad;
}

void PlaceholderAdvert::BuildView() {
  engine::GameObject* root = &game_object();
  auto* canvas = root->add_component<engine::Canvas>();
  canvas->sort_order = kSortOrder;
  root->add_component<engine::UIRect>()->stretch = true;

  // The backdrop takes every press, so the game below cannot be played.
  engine::GameObject* back = ui_child(root, "Backdrop");
  back->add_component<engine::UIRect>()->stretch = true;
  auto* img = back->add_component<engine::UIImage>();
  img->sprite = "square";
  img->color = glm::vec4(0.07f, 0.08f, 0.12f, 0.97f);

  text(root, "Notice", framework::tr("Ad_Simulated"), {0.5f, 0.5f}, {0, 560}, 40, false);
  text(root, "Format", FormatTitle(format), {0.5f, 0.5f}, {0, 420}, 84, true);
  text(root, "Placement",
       framework::tr_format("Ad_Placement",
                            {{"placement", placement.empty() ? framework::tr("Ad_Placement_None") : placement}}),
       {0.5f, 0.5f},
       {0, 300}, 48, false);
  // Kept so that update can rewrite the text as the time runs down.
  countdown_label_ = text(root, "Countdown", CountdownText(), {0.5f, 0.5f}, {0, 60}, 96, true);

  // The listeners hold a Ref and test it on a press, so a press after the component is gone calls
  // nothing.
  engine::Ref<PlaceholderAdvert> self = this;
  button(root, "Advertiser", framework::tr("Ad_VisitAdvertiser"), {0.5f, 0.5f}, {0, -260}, {600, 140},
         glm::vec4(0.16f, 0.55f, 0.95f, 1.0f), [self] {
           if (self) self->Click();
         });
  engine::GameObject* close = button(root, "Close", framework::tr("Ad_Close"), {1.0f, 1.0f}, {-150, -110}, {220, 110},
                                     glm::vec4(0.35f, 0.35f, 0.4f, 1.0f), [self] {
                                       if (self) self->Close();
                                     });
  close->set_active(false);
  close_button_ = close;
}

std::string PlaceholderAdvert::CountdownText() const {
  const bool rewarded = format == "Rewarded";
  if (finished) return rewarded ? framework::tr("Ad_RewardEarned") : framework::tr("Ad_Finished");
  // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1. The clamp keeps a negative remainder
  // from being shown.
  const std::string secs = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining))));
  return rewarded ? framework::tr_format("Ad_RewardIn", {{"seconds", secs}})
                  : framework::tr_format("Ad_CloseIn", {{"seconds", secs}});
}

// The escape key is tested before the countdown moves, so a press in the frame in which the time
// runs out is still refused by Close.
void PlaceholderAdvert::update() {
  if (closed) return;
  // The back key is the advert's: it closes it once the close button shows.
  if (engine::input().captured_key_down("escape")) Close();
  if (closed) return;
  if (!finished) {
    // Real time: the game's time scale is 0 under an interstitial.
    remaining -= engine::time().unscaled_delta_time();
    if (remaining <= 0) Finish();
  }
  if (engine::UIText* label = countdown_label_.get()) label->text = CountdownText();
}

void PlaceholderAdvert::Finish() {
  // Set before the handler runs, so that a Close made from inside it is accepted. It also stops
  // update from counting further and calling Finish again.
  finished = true;
  remaining = 0;
  if (engine::GameObject* c = close_button_.get()) c->set_active(true);
  if (on_countdown_done) {
    // Moved out and cleared before the call, so the handler runs once and may set a new
    // on_countdown_done without replacing the function that is running.
    auto fn = std::move(on_countdown_done);
    on_countdown_done = nullptr;
    fn();
  }
  if (auto_close) Close();
}

void PlaceholderAdvert::Close() {
  if (closed || !finished) return;
  // Set first, so a second Close, such as one made from on_close, returns at the check above and
  // the capture is ended only once.
  closed = true;
  engine::input().end_capture(game_object());
  engine::destroy(&game_object());
  if (on_close) {
    auto fn = std::move(on_close);
    on_close = nullptr;
    fn();
  }
}

// Works during the countdown as well as after it, and does not itself close the advert.
void PlaceholderAdvert::Click() {
  if (closed) return;
  if (on_click) {
    auto fn = on_click;  // the handler may replace it
    fn();
  }
}

PlaceholderBanner* PlaceholderBanner::Create(float width, const glm::vec4& background) {
  engine::GameObject* root = engine::create_object("Placeholder banner");
  root->layer = engine::kUILayer;
  engine::dont_destroy_on_load(*root);
  auto* canvas = root->add_component<engine::Canvas>();
  canvas->sort_order = kSortOrder;
  root->add_component<engine::UIRect>()->stretch = true;
  auto* banner = root->add_component<PlaceholderBanner>();

  engine::GameObject* strip = ui_child(root, "Strip");
  // Density units become reference pixels: a width of 320 gives a strip of 960 by 150.
  auto* r = rect(strip, {0.5f, 0.0f}, {0, 0}, {width * kDensity, 50 * kDensity});
  // With the anchor also at the bottom centre, the strip stands on the screen's bottom edge and
  // grows upwards, so its top edge gives the height to reserve.
  r->pivot = {0.5f, 0.0f};
  auto* img = strip->add_component<engine::UIImage>();
  img->sprite = "square";
  // The banner's own background is see-through; the stand-in needs some colour to be seen.
  img->color = background.a > 0 ? background : glm::vec4(0.95f, 0.8f, 0.2f, 0.9f);
  engine::Ref<PlaceholderBanner> self = banner;
  strip->add_component<engine::UIButton>()->add_listener([self] {
    if (self && self->on_click) self->on_click();
  });
  engine::UIText* t = text(strip, "Label", framework::tr("Ad_SimulatedBanner"), {0.5f, 0.5f}, {0, 0}, 40, true);
  t->color = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
  // Must be set before Reserve, which would otherwise find no strip and reserve nothing.
  banner->strip_ = r;
  banner->Reserve();  // at once: the game's controls move up in this very frame
  return banner;
}

// Writes the inset anew on each call, so a missing or disabled strip gives the space back as zero.
void PlaceholderBanner::Reserve() {
  engine::UIRect* r = strip_.get();
  engine::screen_insets().bottom = r && r->is_active_and_enabled() ? std::max(0.0f, r->screen_rect().max.y) : 0.0f;
}

// late_update no longer runs on a disabled banner, so the inset has to be cleared here or the
// game's controls would stay raised.
void PlaceholderBanner::on_disable() { engine::screen_insets().bottom = 0; }

}  // namespace services
