// The social SDK: start-up, app activations, app events with parameters and
// purchases. Implementations: DesktopSocialSdk (the local event log) and
// FakeSocialSdk (tests). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/analytics/event_log.h"

namespace services {

using SocialValue = std::variant<std::string, int64_t, double, bool>;

// Named parameters in the order they were first set.
class SocialParameters {
 public:
  SocialParameters() = default;
  SocialParameters(std::initializer_list<std::pair<std::string, SocialValue>> items) : items_(items) {}
  // Replaces the value of an existing name (keeping its place), else adds it.
  void Set(const std::string& name, SocialValue value);
  const SocialValue* Find(const std::string& name) const;
  const std::vector<std::pair<std::string, SocialValue>>& items() const { return items_; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<std::pair<std::string, SocialValue>> items_;
};

class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // `on_initialized` runs once the SDK is up.
  virtual void Init(std::function<void()> on_initialized) = 0;
  virtual void ActivateApp() = 0;
  // value_to_sum empty: an event without a value.
  virtual void LogAppEvent(const std::string& name, std::optional<double> value_to_sum,
                           const SocialParameters& parameters) = 0;
  virtual void LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) = 0;
};

class DesktopSocialSdk final : public ISocialSdk {
 public:
  explicit DesktopSocialSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> on_initialized) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, std::optional<double> value_to_sum,
                   const SocialParameters& parameters) override;
  void LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) override;

 private:
  std::shared_ptr<EventLog> log_;
  bool initialized_ = false;
};

class FakeSocialSdk final : public ISocialSdk {
 public:
  struct AppEvent {
    std::string name;
    std::optional<double> value_to_sum;
    SocialParameters parameters;
  };
  struct Purchase {
    double amount;
    std::string currency;
    SocialParameters parameters;
  };
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> on_initialized) override {
    ++init_calls;
    pending_init = std::move(on_initialized);
  }
  void ActivateApp() override { ++activations; }
  void LogAppEvent(const std::string& name, std::optional<double> value_to_sum,
                   const SocialParameters& parameters) override {
    if (fail) throw std::runtime_error("social SDK down");
    app_events.push_back({name, value_to_sum, parameters});
  }
  void LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) override {
    if (fail) throw std::runtime_error("social SDK down");
    purchases.push_back({amount, currency, parameters});
  }
  // Ends a pending Init: initialised, then its completion runs.
  bool CompleteInit() {
    if (!pending_init) return false;
    initialized = true;
    auto fn = std::move(pending_init);
    pending_init = nullptr;
    fn();
    return true;
  }

  bool initialized = false;
  bool fail = false;
  int init_calls = 0;
  int activations = 0;
  std::function<void()> pending_init;
  std::vector<AppEvent> app_events;
  std::vector<Purchase> purchases;
};

}  // namespace services
