#include "services/platform/push_messaging.h"

#include <random>

#include "services/platform/worker_thread.h"

namespace services {

DesktopPushMessaging::DesktopPushMessaging() : worker_(std::make_unique<WorkerThread>()) {}

DesktopPushMessaging::~DesktopPushMessaging() { worker_.reset(); }

void DesktopPushMessaging::SubscribeTokenReceived(TokenHandler handler) {
  {
    std::lock_guard lock(mutex_);
    if (token_sent_) return;
    token_sent_ = true;
  }
  // The job holds the worker itself, not worker_: during teardown worker_
  // already reads as empty while the worker runs what is left.
  WorkerThread* worker = worker_.get();
  worker->Post([h = std::move(handler), worker] {
    if (worker->stopping()) return;
    // An opaque token, as a real service would hand out; never logged.
    std::random_device rd;
    std::string token;
    for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[rd() % 16];
    h(token);
  });
}

void DesktopPushMessaging::SubscribeMessageReceived(MessageHandler handler) {
  std::lock_guard lock(mutex_);
  message_handlers_.push_back(std::move(handler));
}

void DesktopPushMessaging::Drain() { worker_->Drain(); }

}  // namespace services
