/*
 * Keeps the shown boxes in a stack of Refs and derives their drawing order from it after each push
 * or removal. A box pushes itself when enabled and takes itself off in Close, so the back key only
 * asks the top box to close. A scene load empties the stack and then runs the saved reopen
 * actions, which can fill it again. The back key stays off while isLoadingShow is set; a routine
 * clears that flag once a frame of the new scene has been drawn.
 */
#include "framework/popups/box_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/assets/resources.h"
#include "engine/core/trace.h"
#include "framework/boot/scene_name.h"
#include "framework/popups/box_templates.h"

namespace framework {

namespace {

// Lives in the engine's store, so each engine has its own controller. Being a Ref, it reads as
// null once the controller is destroyed, and Instance() then makes a new one.
struct ControllerSlot {
  engine::Ref<BoxController> ref;
};

constexpr int kLayerStep = 40;
constexpr float kPopupPlaneDistance = 5.0f;

}  // namespace

BoxController* BoxController::Existing() {
  // Tolerates a missing engine, because boxes call this from on_disable, which may run during
  // shutdown.
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return nullptr;
  ControllerSlot* slot = e->store().find<ControllerSlot>();
  return slot ? slot->ref.get() : nullptr;
}

BoxController* BoxController::Instance() {
  if (BoxController* c = Existing()) return c;
  engine::GameObject* g = engine::create_object(OBJECT_NAME);
  engine::dont_destroy_on_load(*g);
  BoxController* made = g->add_component<BoxController>();
  engine::Engine::current().store().get<ControllerSlot>().ref = made;
  return made;
}

void BoxController::awake() {
  engine::Engine::current().store().get<ControllerSlot>().ref = this;
  isLoadingShow = true;
  // The callback captures `this`, so on_destroy must remove it by this id before the controller
  // goes away.
  listener_ = engine::Engine::current().scenes().on_scene_loaded([this](const std::string& s) { OnSceneLoaded(s); });
  // Made during a scene after the loading one (a box opened there first):
  // no loading display is coming to clear the flag.
  if (engine::Engine::current().scenes().active_scene() != SceneName::LOADING_SCENE)
    start_routine(ClearLoadingAfterFirstDraw());
}

void BoxController::on_destroy() {
  if (engine::Engine* e = engine::Engine::current_or_null()) e->scenes().remove_listener(listener_);
}

void BoxController::update() {
  const engine::Input& in = engine::input();
  if (in.key_up("escape")) ProcessBackBtn();
  if (in.key_down("space")) DebugStack();
}

engine::Routine BoxController::ClearLoadingAfterFirstDraw() {
  // Started at a scene load (after this frame's end-of-frame pass) or during
  // a frame of the new scene: either way the end of frame met next follows
  // a drawn frame of that scene.
  co_await engine::wait_end_of_frame();
  isLoadingShow = false;
}

void BoxController::OnSceneLoaded(const std::string& scene) {
  // Looked up only when the earlier scene component is gone; a Ref that still resolves is kept.
  if (!currentScene) currentScene = engine::find_object_of_type<BaseScene>();
  // The boxes of the old scene are gone; nothing is closed.
  boxStack.clear();
  // The loading scene itself leaves the flag set, so the back key stays off until a later scene
  // has been drawn.
  if (scene != SceneName::LOADING_SCENE && isLoadingShow) start_routine(ClearLoadingAfterFirstDraw());
  // Must follow the clear above: reopened boxes push themselves on the stack and would otherwise
  // be dropped from it.
  OpenBoxSave();
}

// Skips entries whose box was destroyed without being removed, so the result may lie below back().
BaseBox* BoxController::Top() const {
  for (auto it = boxStack.rbegin(); it != boxStack.rend(); ++it)
    if (BaseBox* b = it->get()) return b;
  return nullptr;
}

void BoxController::AddNewBackObj(BaseBox& box) {
  boxStack.emplace_back(&box);
  engine::Trace::Event("box_shown", {{"box", box.game_object().name}, {"depth", boxStack.size()}});
  Relayer();
}

void BoxController::Remove() {
  if (boxStack.empty()) return;
  // Null when the box was destroyed while stacked; the entry is still popped and traced with an
  // empty name.
  const BaseBox* top = boxStack.back().get();
  engine::Trace::Event("box_closed", {{"box", top ? top->game_object().name : std::string()}, {"depth", boxStack.size() - 1}});
  boxStack.pop_back();
  // Runs after the pop, so the action sees an empty stack and may open another box; Relayer then
  // works on whatever the stack holds.
  if (boxStack.empty() && actionStackEmty) actionStackEmty();
  Relayer();
}

void BoxController::Remove(const BaseBox& box) {
  if (!boxStack.empty() && boxStack.back().get() == &box) {
    Remove();
    return;
  }
  auto it = std::find_if(boxStack.begin(), boxStack.end(), [&](const engine::Ref<BaseBox>& r) { return r.get() == &box; });
  if (it == boxStack.end()) return;
  // Here the depth is the number of entries below the box: taking the middle one of three logs 1.
  engine::Trace::Event("box_closed", {{"box", box.game_object().name}, {"depth", it - boxStack.begin()}});
  boxStack.erase(it);
  if (boxStack.empty() && actionStackEmty) actionStackEmty();
  Relayer();
}

// Renumbers the whole stack from the bottom, so a removal leaves no gaps. Only popups with a
// canvas use up a step: popup, plain box, popup gives the popups orders 20 and 60. Plain boxes are
// ordered by moving each one's content last among its siblings, in stack order, so that the
// highest box ends up last.
void BoxController::Relayer() {
  int counter = 0;
  for (const engine::Ref<BaseBox>& ref : boxStack) {
    BaseBox* box = ref.get();
    if (!box) continue;
    engine::Canvas* canvas = box->popupCanvas.get();
    if (box->isPopup && canvas) {
      canvas->sort_order = counter + BASE_INDEX_LAYER;
      box->popupCanvasSettings.planeDistance = kPopupPlaneDistance;
      if (box->OnChangeLayer) box->OnChangeLayer(box->popupCanvasSettings.sortingLayerID);
      counter += kLayerStep;
    } else if (!box->isPopup) {
      if (engine::GameObject* content = box->contentPanel.get()) content->transform().set_as_last_sibling();
    }
  }
}

bool BoxController::IsShowingPopup() const {
  for (const engine::Ref<BaseBox>& ref : boxStack)
    if (BaseBox* b = ref.get(); b && b->isPopup) return true;
  return false;
}

bool BoxController::IsEmptyStackBox() const { return boxStack.empty(); }

// The first action saved for an identifier wins; to replace it, call RemoveBoxSave first.
void BoxController::AddBoxSave(const std::string& idPopup, std::function<void()> actionOpen) {
  for (const auto& entry : lstActionSaveBox)
    if (entry.first == idPopup) return;
  lstActionSaveBox.emplace_back(idPopup, std::move(actionOpen));
}

void BoxController::RemoveBoxSave(const std::string& idPopup) {
  std::erase_if(lstActionSaveBox, [&](const auto& entry) { return entry.first == idPopup; });
}

// One key press does one thing: it closes the top box, drops one dead entry, or, with an empty
// stack, runs the saved actions. The scene gets the key only if none of those ran.
void BoxController::ProcessBackBtn() {
  if (isLoadingShow || isLockEscape) return;
  if (!boxStack.empty()) {
    if (BaseBox* top = boxStack.back().get()) {
      top->Close();
    } else {
      Remove();  // a destroyed box: drop it so the next key reaches the one below
    }
    return;
  }
  if (!OpenBoxSave()) OnPressEscapeStackEmpty();
}

void BoxController::OnPressEscapeStackEmpty() {
  if (!currentScene) currentScene = engine::find_object_of_type<BaseScene>();
  if (BaseScene* scene = currentScene.get()) scene->OnEscapeWhenStackBoxEmpty();
}

// Entries stay in the list after running, so they run again at the next scene load or back key on
// an empty stack until RemoveBoxSave takes them out.
bool BoxController::OpenBoxSave() {
  // Copied: a reopened box may save or remove itself while this runs.
  const auto actions = lstActionSaveBox;
  bool ran = false;
  for (const auto& entry : actions) {
    if (!entry.second) continue;
    entry.second();
    ran = true;
  }
  return ran;
}

void BoxController::DebugStack() const {
  for (const engine::Ref<BaseBox>& ref : boxStack)
    if (BaseBox* b = ref.get()) engine::log_info(" =============== " + b->game_object().name + " ===============");
}

void BoxController::GetBoxAsync(BaseBox* instance, std::function<void(BaseBox*)> OnLoadedFirst,
                                std::function<void(BaseBox*)> OnLoaded, std::string resourcePath) {
  start_routine(LoadBox(instance, std::move(OnLoadedFirst), std::move(OnLoaded), std::move(resourcePath)));
}

// The parameters are taken by value because the routine goes on after GetBoxAsync has returned;
// references would dangle across the waits. With an `instance` given it skips loading and `first`,
// and goes straight to `loaded`.
engine::Routine BoxController::LoadBox(BaseBox* instance, std::function<void(BaseBox*)> first,
                                       std::function<void(BaseBox*)> loaded, std::string path) {
  engine::Ref<BaseBox> box(instance);
  if (!instance) {
    // The template is built a frame after the request and copied a frame
    // later, so a large box never stalls the frame that asked for it.
    RegisterBoxTemplates();
    co_await engine::next_frame();
    engine::GameObject* source = engine::resources().load_template(path);
    co_await engine::next_frame();
    BaseBox* made = nullptr;
    if (source) {
      engine::GameObject* copy = engine::instantiate(*source);
      made = copy->get_component<BaseBox>();
      if (!made) engine::log_warning("\"" + path + "\" holds no box");
    } else {
      engine::log_warning("no box template at \"" + path + "\"");
    }
    // On a missing template or one without a box this is null, and both callbacks still run, so
    // they must accept null.
    box = made;
    if (first) first(made);
  }
  // Read through the Ref again, since `first` may have destroyed the box.
  if (loaded) loaded(box.get());
}

}  // namespace framework
