/*
 * Prepares the process before the first scene: storage notices, then the message router and its
 * unload hook, then the services. Flags in the engine's store make repeated calls harmless, and
 * the router held there outlives each reset of the factory.
 */
#include "framework/boot/application_start.h"

#include "framework/boot/game_services.h"
#include "framework/messaging/game_utils.h"
#include "framework/profile/use_profile.h"
#include "framework/boot/platform_link.h"
#include "framework/notices/notice_texts.h"
#include "framework/notices/player_notices.h"

namespace framework {

namespace {
struct StartState {
  bool started = false;
  bool scene_events = false;
  std::shared_ptr<MessageRouter> router;
};
}  // namespace

void ApplicationStart::OnStartBeforeSceneLoad() {
  StartState& s = engine::Engine::current().store().get<StartState>();
  if (s.started) return;
  s.started = true;
  PostStorageNotices();
  RegisterSceneEvent();
  RegisterServices();
}

void ApplicationStart::PostStorageNotices() {
  engine::Engine& e = engine::Engine::current();
  // The log has said why; the player hears it once, in their language.
  if (e.app().data_dir_read_only()) {
    // Only one notice is posted; a read-only folder takes precedence over a full disk.
    PlayerNotices::Instance().Post(NoticeKind::ProgressNotKept, notice_text::ProgressNotKept(e.app().data_dir().string()));
  } else if (e.prefs().trouble() == engine::Prefs::Trouble::NoSpace) {
    PlayerNotices::Instance().Post(NoticeKind::DiskFull, notice_text::DiskFull());
  }
}

void ApplicationStart::RegisterSceneEvent() {
  engine::Engine& e = engine::Engine::current();
  StartState& s = e.store().get<StartState>();
  // Without this guard a second call would add another unload callback.
  if (s.scene_events) return;
  s.scene_events = true;
  s.router = GameUtils::Factory().Resolve<MessageRouter>();
  if (!s.router) {
    s.router = std::make_shared<MessageRouter>();
    GameUtils::Factory().RegisterSingleton(s.router);
  }
  e.scenes().on_scene_unloaded([](const std::string&) {
    // The state is looked up at unload time, and its shared pointer keeps the router alive while
    // Reset empties the factory.
    StartState& st = engine::Engine::current().store().get<StartState>();
    st.router->ClearHandlers();
    GameUtils::Factory().Reset();
    // The router is registered once for the process: it comes back at once.
    GameUtils::Factory().RegisterSingleton(st.router);
  });
}

void ApplicationStart::RegisterServices() {
  // GameController::SetUserProperties clears this flag during the bring-up that GameServices
  // starts, so it is tested before that service is registered.
  if (!UseProfile::IsFirstTimeInstall())
    if (std::shared_ptr<PlatformLink> link = platform_link()) link->ReloadRemoteKeys();
  RegisterService<GameServices>();
}

}  // namespace framework
