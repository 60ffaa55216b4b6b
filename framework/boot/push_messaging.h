// The analytics platform's push messaging as the boot sees it: a registration
// token event and a message event. services/ provides it through the engine's
// service table. Callbacks may arrive on any thread the service chooses; a
// handler must only log and set flags.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace framework {

struct PushMessage {
  std::string from;
  std::map<std::string, std::string> data;
};

class IPushMessaging {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage&)>;
  virtual ~IPushMessaging() = default;
  virtual void SubscribeTokenReceived(TokenHandler handler) = 0;
  virtual void SubscribeMessageReceived(MessageHandler handler) = 0;
};

// The service table's push messaging, or null when none is registered. Main thread only.
std::shared_ptr<IPushMessaging> push_messaging();

}  // namespace framework
