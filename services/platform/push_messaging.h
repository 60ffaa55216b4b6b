// The analytics platform's push messaging: a registration token event and a
// message event. Callbacks may arrive on any thread the service chooses; a
// handler must only log and set flags.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/boot/push_messaging.h"

namespace services {

class WorkerThread;

// The interface is the boot's (framework/); these are its implementations.
using framework::IPushMessaging;
using framework::PushMessage;

// Desktop: there is no push server; the first token subscriber receives one
// made-up registration token, once, from a worker thread.
class DesktopPushMessaging final : public IPushMessaging {
 public:
  DesktopPushMessaging();
  ~DesktopPushMessaging() override;
  void SubscribeTokenReceived(TokenHandler handler) override;
  void SubscribeMessageReceived(MessageHandler handler) override;
  // Waits until the token has been delivered (tests).
  void Drain();

 private:
  std::mutex mutex_;
  std::vector<MessageHandler> message_handlers_;
  bool token_sent_ = false;
  std::unique_ptr<WorkerThread> worker_;
};

// Tests: the test fires the events.
class FakePushMessaging final : public IPushMessaging {
 public:
  void SubscribeTokenReceived(TokenHandler handler) override { token_handlers_.push_back(std::move(handler)); }
  void SubscribeMessageReceived(MessageHandler handler) override { message_handlers_.push_back(std::move(handler)); }
  void FireToken(const std::string& token) {
    for (auto& h : token_handlers_) h(token);
  }
  void FireMessage(const PushMessage& m) {
    for (auto& h : message_handlers_) h(m);
  }
  size_t token_subscribers() const { return token_handlers_.size(); }
  size_t message_subscribers() const { return message_handlers_.size(); }

 private:
  std::vector<TokenHandler> token_handlers_;
  std::vector<MessageHandler> message_handlers_;
};

}  // namespace services
