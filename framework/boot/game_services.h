// GameServices: the process-wide service the boot creates. It watches
// internet reachability (one sample a second of real time) and, the first
// time the device is online, brings up the analytics platform and runs the
// first remote fetch, all within 60 s of Init and never retried. Main thread only.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "framework/boot/service.h"
#include "framework/reactive/async_result.h"
#include "framework/reactive/reactive_property.h"
#include "framework/reactive/subject.h"
#include "framework/boot/platform_dependencies.h"

namespace framework {

// A picture by resource name; `file` is empty when the asset is missing.
struct Texture {
  std::string name;
  std::filesystem::path file;
  bool operator==(const Texture&) const = default;
};

class GameServices : public IService {
 public:
  enum class BringUp { NotStarted, WaitingForInternet, CheckingDependencies, Fetching, Succeeded, Failed };

  // Sets up the reachability watch and the bring-up, and returns at once.
  void Init() override;

  // Reachability, published only when it changes (the first sample always).
  static Subject<bool>& InternetSubject();
  // Receives true and completes once the bring-up and first fetch succeeded.
  static AsyncResult<bool>& FetchRemoteSubject();
  static ReactiveProperty<Texture>& MyAvatar();  // empty; nothing writes it
  // Loaded from the resource "avatar" on first request and kept.
  static const Texture& DefaultAvatar();

  // True unless the engine reports the network as not reachable.
  bool IntenetAvaiable() const;
  // Loaded from the resource "flag" on every request.
  Texture defaultFlag() const;
  // The stored flag if one is set, else the default flag.
  Texture MyFlag() const;
  std::optional<Texture> storedFlag;

  // Status of the last dependency check.
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  // Set once a push registration token has arrived (any thread).
  bool SendToken() const { return send_token_->load(); }

  // Push messaging, remote configuration, analytics release, user properties.
  void InitializePlatform();

  BringUp bring_up_state() const { return bring_up_; }
  // Seconds of real time the bring-up may take, counted from Init.
  static constexpr double kBringUpDeadline = 60.0;
  // Text before the failure reason in the bring-up's error line.
  static constexpr const char* kFailurePrefix = "Please check the analytics platform dependencies: ";
  // Text before the reason when the first fetch of remote values fails.
  static constexpr const char* kFetchFailurePrefix = "Remote values were not fetched: ";

 private:
  static engine::Routine ReachabilityWatch();
  static engine::Routine BringUpPipeline(GameServices* self, double started);
  void Fail(const std::string& message);

  bool initialized_ = false;
  BringUp bring_up_ = BringUp::NotStarted;
  std::shared_ptr<std::atomic<bool>> send_token_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace framework
