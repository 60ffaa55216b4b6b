/*
 * Runs two routines from Init: one publishes changes in reachability, the other takes the
 * analytics platform from first connection to first remote fetch. The bring-up moves through the
 * BringUp states and ends in Succeeded or Failed, logging the reason on failure. Subjects and
 * avatars live in the engine's store, while progress and the token flag belong to the GameServices
 * object.
 */
#include "framework/boot/game_services.h"

#include "engine/core/engine.h"
#include "framework/boot/game_controller.h"
#include "framework/boot/platform_link.h"
#include "framework/boot/push_messaging.h"

namespace framework {

namespace {

struct StaticState {
  Subject<bool> internet;
  AsyncResult<bool> fetch_remote;
  ReactiveProperty<Texture> my_avatar;
  std::optional<Texture> default_avatar;
};

StaticState& statics() { return engine::Engine::current().store().get<StaticState>(); }

Texture load_texture(const std::string& name) {
  Texture t{name, {}};
  // The .png wins when both exist; with neither, the texture keeps its name and an empty file.
  for (const char* ext : {".png", ".jpg"}) {
    if (auto f = engine::resources().locate("sprites/" + name + ext)) {
      t.file = *f;
      break;
    }
  }
  return t;
}

double realtime() { return engine::time().realtime_since_startup(); }

}  // namespace

Subject<bool>& GameServices::InternetSubject() { return statics().internet; }
AsyncResult<bool>& GameServices::FetchRemoteSubject() { return statics().fetch_remote; }
ReactiveProperty<Texture>& GameServices::MyAvatar() { return statics().my_avatar; }

const Texture& GameServices::DefaultAvatar() {
  auto& slot = statics().default_avatar;
  // The result is kept even when the asset was not found, so a missing avatar is not looked up
  // again.
  if (!slot) slot = load_texture("avatar");
  return *slot;
}

Texture GameServices::defaultFlag() const { return load_texture("flag"); }

Texture GameServices::MyFlag() const { return storedFlag ? *storedFlag : defaultFlag(); }

bool GameServices::IntenetAvaiable() const { return engine::app().internet_reachable(); }

void GameServices::Init() {
  if (initialized_) return;  // both pipelines run once per process
  initialized_ = true;
  engine::Engine& e = engine::Engine::current();
  // Unbound routines: they live as long as the engine, whatever scene is loaded.
  e.routines().start(engine::Handle{}, ReachabilityWatch());
  bring_up_ = BringUp::WaitingForInternet;
  e.routines().start(engine::Handle{}, BringUpPipeline(this, realtime()));
}

engine::Routine GameServices::ReachabilityWatch() {
  std::optional<bool> last;
  for (;;) {
    co_await engine::wait_realtime(1.0f);
    const bool online = engine::app().internet_reachable();
    // last is empty at first, so the first sample is published whatever it is; after that, ten
    // equal samples in a row publish nothing.
    if (last && *last == online) continue;
    last = online;
    InternetSubject().OnNext(online);
  }
}

engine::Routine GameServices::BringUpPipeline(GameServices* self, double started) {
  // One deadline covers every wait below: started at 3 s, the whole bring-up must end by 63 s,
  // however the time is split. The routine keeps a raw self, so the service must outlive it.
  const double deadline = started + kBringUpDeadline;
  auto past_deadline = [deadline] { return realtime() >= deadline; };

  // Wait for the first sample that reports internet.
  double next_sample = started + 1.0;
  for (;;) {
    co_await engine::wait_until([&] { return realtime() >= next_sample || past_deadline(); });
    if (past_deadline()) {
      self->Fail("The operation has timed out.");
      co_return;
    }
    // Advances from the schedule, not from the current time, so late frames do not make the
    // samples drift.
    next_sample += 1.0;
    if (engine::app().internet_reachable()) break;
  }

  self->bring_up_ = BringUp::CheckingDependencies;
  std::shared_ptr<IPlatformDependencies> platform = platform_dependencies();
  std::shared_ptr<PlatformLink> link = platform_link();
  if (!platform || !link) {
    self->Fail("no analytics platform is registered");
    co_return;
  }
  framework::Task<DependencyStatus> check = platform->CheckAndFixDependenciesAsync();
  // The task may finish on another thread; polling it here lets the routine carry on in the
  // engine's own loop.
  co_await engine::wait_until([&] { return check.IsCompleted() || past_deadline(); });
  // Tests the task, not the clock, so a check that finishes just as the deadline passes still
  // counts.
  if (!check.IsCompleted()) {
    self->Fail("The operation has timed out.");
    co_return;
  }
  if (!check.IsCompletedSuccessfully()) {
    self->Fail(check.IsCanceled() ? "the dependency check was cancelled" : check.Error());
    co_return;
  }
  // Back on the main thread from here on.
  self->dependencyStatus = check.Result();
  if (self->dependencyStatus != DependencyStatus::Available) {
    const std::string text =
        engine::cat("Could not resolve all analytics platform dependencies: ", to_string(self->dependencyStatus));
    engine::log_error(text);
    self->Fail(text);
    co_return;
  }

  // Must come before the fetch, since it calls RemoteConfigInit on the same link.
  self->InitializePlatform();
  self->bring_up_ = BringUp::Fetching;
  framework::VoidTask fetch = link->FetchData();
  co_await engine::wait_until([&] { return fetch.IsCompleted() || past_deadline(); });
  if (!fetch.IsCompleted()) {
    self->Fail("The operation has timed out.");
    co_return;
  }
  if (!fetch.IsCompletedSuccessfully()) {
    // The platform is up; only the values did not come: said under their own subject.
    self->bring_up_ = BringUp::Failed;
    engine::log_error(engine::cat(kFetchFailurePrefix,
                                  fetch.IsCanceled() ? std::string("the fetch was cancelled") : fetch.Error(),
                                  "; the values activated earlier (or the defaults) stay in force"));
    co_return;
  }
  // Set before publishing, so subscribers that read bring_up_state() already see Succeeded. Every
  // failure path returns earlier and sends nothing to this subject.
  self->bring_up_ = BringUp::Succeeded;
  FetchRemoteSubject().OnNext(true);
  FetchRemoteSubject().OnCompleted();
}

void GameServices::Fail(const std::string& message) {
  bring_up_ = BringUp::Failed;
  engine::log_error(engine::cat(kFailurePrefix, message));
}

void GameServices::InitializePlatform() {
  if (std::shared_ptr<IPushMessaging> push = push_messaging()) {
    // These arrive on the messaging service's thread: they only log and set a flag.
    push->SubscribeTokenReceived([flag = send_token_](const std::string& /*token: never logged*/) {
      engine::log_info("Received Registration Token");
      flag->store(true);
    });
    push->SubscribeMessageReceived([](const PushMessage&) { engine::log_info("Received a new message"); });
  }
  if (std::shared_ptr<PlatformLink> link = platform_link()) {
    link->RemoteConfigInit();
    link->set_platformInitialized(true);
  }
  // Comes last, so the platform is already marked as initialized when the user properties are sent
  // through the link.
  GameController::SetUserProperties();
}

}  // namespace framework
