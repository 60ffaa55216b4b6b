/*
 * Simulates a mediation SDK with three advert slots: interstitial, rewarded and banner. The slots
 * share one Load, and the two full-screen ones share one Show. A slot goes from loading to loaded,
 * then to showing, and is free again when its view closes; results are raised as events on the
 * slot's own event set. Loads are ignored until InitializeSdk has completed, and that needs a
 * well-formed key set beforehand. Delayed work and view callbacks pass through Guard, so they do
 * nothing once this object is gone.
 */
#include "services/ads/desktop_mediation_sdk.h"

#include <algorithm>

#include "engine/engine.h"
#include "services/ads/placeholder_advert.h"

namespace services {

namespace {
constexpr const char* kNetworkName = "SimulatedNetwork";
constexpr int kNoFill = 204;
constexpr int kNotReady = -24;
}  // namespace

DesktopMediationSdk::DesktopMediationSdk(std::shared_ptr<AdSimulation> simulation) : sim_(std::move(simulation)) {
  interstitial_.events = &Interstitial;
  interstitial_.format = "INTER";
  rewarded_.events = &Rewarded;
  rewarded_.format = "REWARDED";
  banner_.events = &Banner;
  banner_.format = "BANNER";
}

// The weak pointer is tested before fn runs, so fn may capture this and references to the slots,
// which are members and live equally long.
std::function<void()> DesktopMediationSdk::Guard(std::function<void()> fn) const {
  std::weak_ptr<int> life = life_;
  return [life, fn = std::move(fn)] {
    if (!life.expired()) fn();
  };
}

bool DesktopMediationSdk::IsWellFormedKey(const std::string& key) {
  if (key.size() != 86) return false;
  // Explicit ASCII ranges keep the test independent of the locale.
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

void DesktopMediationSdk::Verbose(const std::string& line) const {
  if (verbose_) engine::log_info("[simulated mediation] " + line);
}

// Repeated calls during or after start-up do nothing, so the initialized event is raised once. A
// rejected key leaves both flags false, and a later call with a good key can still start.
void DesktopMediationSdk::InitializeSdk() {
  if (initialized_ || initializing_) return;
  if (!IsWellFormedKey(key_)) {
    // The key itself is never written out.
    engine::log_error("Mediation SDK key is not well formed (86 letters, digits, '-' or '_'); adverts stay off");
    return;
  }
  initializing_ = true;
  Verbose("initialising");
  Later(sim_->settings().init_latency_s, [this] {
    initializing_ = false;
    // Set before the event, so a listener can load adverts straight from its handler.
    initialized_ = true;
    OnSdkInitializedEvent.Raise(SdkConfiguration{true});
  });
}

bool DesktopMediationSdk::IsTablet() const {
  const engine::Input& in = engine::Engine::current().input();
  const float w = static_cast<float>(in.screen_width());
  const float h = static_cast<float>(in.screen_height());
  if (w <= 0 || h <= 0) return false;
  // Short side over long side: 1536 x 2048 gives 0.75 and counts as a tablet, 1080 x 1920 gives
  // about 0.56 and does not. Orientation makes no difference.
  return std::min(w, h) / std::max(w, h) >= 0.7f;
}

AdInfo DesktopMediationSdk::Info(const Unit& u, const std::string& placement, double revenue) const {
  AdInfo info;
  info.AdUnitIdentifier = u.id;
  info.AdFormat = u.format;
  info.NetworkName = kNetworkName;
  info.Placement = placement;
  info.Revenue = revenue;
  return info;
}

// A call that is ignored raises no event. Otherwise an advert already loaded in the slot is
// discarded at once, and the slot is not ready until the new load fills.
void DesktopMediationSdk::Load(Unit& u, const std::string& unit) {
  if (!initialized_) {
    Verbose("load of " + u.format + " before the SDK is up: ignored");
    return;
  }
  if (u.loading || u.showing) return;
  u.id = unit;
  u.loading = true;
  u.loaded = false;
  const uint64_t gen = ++u.generation;
  Verbose("loading " + u.format + " " + unit);
  Later(sim_->settings().load_latency_s, [this, &u, gen] {
    if (gen != u.generation) return;
    // Cleared before either event, so a listener can start the next load from its handler. A
    // failed load is not retried here.
    u.loading = false;
    if (sim_->Fills()) {
      u.loaded = true;
      Verbose(u.format + " loaded");
      u.events->OnAdLoadedEvent.Raise(u.id, Info(u, ""));
      // ShowBanner may have come while the load was running; its strip is made now.
      if (&u == &banner_ && banner_visible_) MakeBannerView();
    } else {
      Verbose(u.format + " not filled");
      u.events->OnAdLoadFailedEvent.Raise(u.id, AdError{kNoFill, "No fill"});
    }
  });
}

void DesktopMediationSdk::Show(Unit& u, const std::string& unit, const std::string& placement) {
  // Fails when nothing is loaded, when the slot is already showing, or when another unit id was
  // loaded. The event comes in a later tick, never inside the caller's Show.
  if (!u.IsReady(unit)) {
    Later(0, [this, &u, unit, placement] {
      u.events->OnAdDisplayFailedEvent.Raise(unit, AdError{kNotReady, "Ad not ready"}, Info(u, placement));
    });
    return;
  }
  // One load pays for one show, and showing makes Load ignore requests until the view closes.
  u.loaded = false;
  u.showing = true;
  const SimulatedAdSettings& s = sim_->settings();
  // Slots are told apart by address, so u must be the member itself and not a copy.
  const bool rewarded = &u == &rewarded_;
  PlaceholderAdvert* view =
      PlaceholderAdvert::Create(rewarded ? "Rewarded" : "Interstitial", placement,
                                static_cast<float>(rewarded ? s.rewarded_seconds : s.interstitial_seconds), s.draw,
                                s.auto_close);
  const double revenue = s.revenue_usd;
  view->on_click = Guard([this, &u, placement] { u.events->OnAdClickedEvent.Raise(u.id, Info(u, placement)); });
  if (rewarded) {
    // The reward is tied to the end of the countdown, not to closing, so listeners must treat the
    // reward and hidden events separately.
    view->on_countdown_done = Guard([this, &u, placement] {
      u.events->OnAdReceivedRewardEvent.Raise(u.id, AdReward{"reward", 1}, Info(u, placement));
    });
  }
  view->on_close = Guard([this, &u, placement] {
    // Must come before the hidden event: a listener that loads the next advert there would
    // otherwise be ignored by Load.
    u.showing = false;
    u.events->OnAdHiddenEvent.Raise(u.id, Info(u, placement));
  });
  // A real SDK reports the display (and its revenue) once the advert is on screen.
  Later(0, [this, &u, placement, revenue] {
    u.events->OnAdDisplayedEvent.Raise(u.id, Info(u, placement));
    u.events->OnAdRevenuePaidEvent.Raise(u.id, Info(u, placement, revenue));
  });
}

// Loads the banner without making it visible; the strip appears only after ShowBanner.
void DesktopMediationSdk::CreateBanner(const std::string& unit, BannerPosition /*position*/, float width) {
  banner_created_ = true;
  banner_width_ = width;
  Load(banner_, unit);
}

void DesktopMediationSdk::SetBannerBackgroundColor(const std::string& /*unit*/, const glm::vec4& color) {
  // Only stored here and read when a strip is made, so it should be set before the banner is
  // shown.
  banner_background_ = color;
}

void DesktopMediationSdk::ShowBanner(const std::string& unit) {
  if (!banner_created_) return;
  banner_visible_ = true;
  if (banner_.loaded && banner_.id == unit) {
    MakeBannerView();
  } else {
    // If a load is already running this does nothing, and banner_visible_ makes that load create
    // the strip when it fills.
    Load(banner_, unit);
  }
}

void DesktopMediationSdk::HideBanner(const std::string& /*unit*/) {
  // Keeps a load that ends while hidden from making a strip. The loaded flag stays set, so the
  // next ShowBanner for the same unit needs no new load.
  banner_visible_ = false;
  if (PlaceholderBanner* v = banner_view_.get()) engine::destroy(&v->game_object());
  banner_view_.reset();
}

void DesktopMediationSdk::MakeBannerView() {
  // Showing a visible banner again neither stacks a second strip nor reports revenue twice.
  if (banner_view_) return;
  // A banner earns a tenth of a full-screen impression: 0.0002 dollars at the default 0.002.
  const double revenue = sim_->settings().revenue_usd / 10;
  // Made headless too: the strip lifts the game's bottom row, and a recording
  // made in a window must find its buttons where a headless replay puts them.
  PlaceholderBanner* v = PlaceholderBanner::Create(banner_width_, banner_background_);
  v->on_click = Guard([this] { Banner.OnAdClickedEvent.Raise(banner_.id, Info(banner_, "")); });
  banner_view_ = v;
  Later(0, [this, revenue] { Banner.OnAdRevenuePaidEvent.Raise(banner_.id, Info(banner_, "", revenue)); });
}

}  // namespace services
