/*
 * Keeps social parameters as an ordered list with unique names once built through Set, and writes
 * the desktop SDK's calls to the shared event log as "social" entries.
 */
#include "services/analytics/social_sdk.h"

namespace services {

namespace {
nlohmann::ordered_json ToJson(const SocialParameters& p) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // The visitor assigns the held type itself, so a bool or a number is not turned into text.
  for (const auto& [name, value] : p.items()) std::visit([&, n = name](const auto& v) { out[n] = v; }, value);
  return out;
}
}  // namespace

void SocialParameters::Set(const std::string& name, SocialValue value) {
  for (auto& [n, v] : items_) {
    if (n == name) {
      v = std::move(value);
      return;
    }
  }
  items_.emplace_back(name, std::move(value));
}

// The pointer refers into the list, so a later Set that adds a name may invalidate it.
const SocialValue* SocialParameters::Find(const std::string& name) const {
  for (const auto& [n, v] : items_)
    if (n == name) return &v;
  return nullptr;
}

void DesktopSocialSdk::Init(std::function<void()> on_initialized) {
  // Local: nothing to wait for.
  initialized_ = true;
  log_->Append("social", {{"init", true}});
  // Runs before Init returns but after the flag is set, so the callback finds IsInitialized()
  // true.
  if (on_initialized) on_initialized();
}

void DesktopSocialSdk::ActivateApp() { log_->Append("social", {{"activate_app", true}}); }

void DesktopSocialSdk::LogAppEvent(const std::string& name, std::optional<double> value_to_sum,
                                   const SocialParameters& parameters) {
  nlohmann::ordered_json fields = {{"event", name}};
  // The key is left out when there is no value, which keeps that case distinct from 0.
  if (value_to_sum) fields["value_to_sum"] = *value_to_sum;
  fields["parameters"] = ToJson(parameters);
  log_->Append("social", fields);
}

void DesktopSocialSdk::LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) {
  log_->Append("social", {{"purchase", amount}, {"currency", currency}, {"parameters", ToJson(parameters)}});
}

}  // namespace services
