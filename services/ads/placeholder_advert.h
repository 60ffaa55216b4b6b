// PlaceholderAdvert: what the desktop advert networks show instead of a real
// advert. A full-screen view (format, placement, a countdown, a close button
// and a button that counts as a click) built from engine UI so the window
// draws it over everything; the banner is a strip at the bottom. Without a
// view (headless) the same component only counts down. Drawn or not, a
// full-screen advert holds the input while it shows (taps and the back key
// never reach the game). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"

namespace engine {
class UIRect;
class UIText;
}

namespace services {

class PlaceholderAdvert : public engine::Behaviour<PlaceholderAdvert> {
 public:
  // Drawn above every game canvas.
  static constexpr int kSortOrder = 30000;

  std::string format;     // "Interstitial", "Rewarded", "App open"
  std::string placement;  // as the game passed it
  float duration = 5;     // seconds of real time before the countdown ends
  float remaining = 5;
  bool auto_close = false;
  bool finished = false;  // the countdown has ended
  bool closed = false;
  std::function<void()> on_countdown_done;  // once, when the countdown ends
  std::function<void()> on_click;           // every press of the advertiser button
  std::function<void()> on_close;           // once, when the advert goes

  // A new persistent advert object; with `draw` it carries the view.
  static PlaceholderAdvert* Create(const std::string& format, const std::string& placement, float duration,
                                   bool draw, bool auto_close);

  void update() override;
  // The close button: only after the countdown (the view hides it until then).
  void Close();
  void Click();
  // The text the countdown label shows now.
  std::string CountdownText() const;

 private:
  void Finish();
  void BuildView();
  engine::Ref<engine::UIText> countdown_label_;
  engine::Ref<engine::GameObject> close_button_;
};

// The banner's stand-in: a strip at the bottom centre, `width` density units
// wide (three reference pixels each). A press counts as a click. While it
// shows it reserves its strip as the screen's bottom inset, so the game's
// controls stay out of it; it is drawn under the game's canvases, so popups
// and their dimming cover it.
class PlaceholderBanner : public engine::Behaviour<PlaceholderBanner> {
 public:
  static constexpr int kSortOrder = -100;
  std::function<void()> on_click;
  static PlaceholderBanner* Create(float width, const glm::vec4& background);

  // Keeps the inset at the strip's height as the screen changes size.
  void late_update() override { Reserve(); }
  void on_disable() override;

 private:
  void Reserve();
  engine::Ref<engine::UIRect> strip_;
};

}  // namespace services
