/*
 * Answers queued start-up and load requests when the test asks, oldest load first.
 */
#include "services/ads/fake_app_open_network.h"

namespace services {

bool FakeAppOpenNetwork::CompleteInitialization() {
  if (!pending_init) return false;
  // Taken out before it runs, so a callback that calls Initialize again does not have its new
  // request wiped.
  auto fn = std::move(pending_init);
  pending_init = nullptr;
  fn();
  return true;
}

std::shared_ptr<FakeAppOpenAd> FakeAppOpenNetwork::SucceedLoad() {
  if (pending_loads.empty()) return nullptr;
  LoadCallback cb = std::move(pending_loads.front());
  // Removed before the callback, so a load started inside it joins the queue cleanly.
  pending_loads.erase(pending_loads.begin());
  auto ad = std::make_shared<FakeAppOpenAd>();
  handed_out.push_back(ad);
  cb(ad, std::nullopt);
  return ad;
}

bool FakeAppOpenNetwork::FailLoad(const std::string& message) {
  if (pending_loads.empty()) return false;
  LoadCallback cb = std::move(pending_loads.front());
  pending_loads.erase(pending_loads.begin());
  cb(nullptr, AdError{3, message});
  return true;
}

}  // namespace services
