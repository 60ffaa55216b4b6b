#include "framework/popups/base_box.h"

#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "framework/popups/box_controller.h"
#include "framework/singletons/singleton.h"

namespace framework {

namespace {

constexpr float kBoxAnimSeconds = 0.5f;

}  // namespace

void BaseBox::awake() {
  popupCanvas = get_component<engine::Canvas>();
  if (popupCanvas && isPopup) {
    popupCanvasSettings.screenSpaceCamera = true;
    popupCanvasSettings.sortingLayerName = SortingLayers::POPUP;
    popupCanvasSettings.sortingLayerID = SortingLayers::Id(SortingLayers::POPUP);
  }
  OnAwake();
}

void BaseBox::on_enable() {
  if (!isNotStack) {
    if (!isPopup)
      if (CanvasGroup* group = canvasGroupPanel.get()) group->blocksRaycasts = false;
    BoxController::Instance()->AddNewBackObj(*this);
  }
  SetIDPopup();
  DoAppear();
  OnStart();
}

void BaseBox::on_disable() {
  if (OnCloseBox) {
    // Cleared before running, so a handler that opens another box with its
    // own close action keeps it.
    std::function<void()> fn = std::move(OnCloseBox);
    OnCloseBox = nullptr;
    fn();
  }
  if (BoxController* controller = BoxController::Existing())
    if (controller->actionOnClosedOneBox) controller->actionOnClosedOneBox();
}

void BaseBox::SetIDPopup() { iDPopup = full_type_name(typeid(*this)); }

void BaseBox::DoAppear() {
  engine::GameObject* panel = mainPanel.get();
  if (!isAnim || !panel) return;
  engine::tween::cancel(*panel);
  panel->transform().set_local_scale(glm::vec3(0.0f));
  engine::tween::scale(*panel, glm::vec3(1.0f), kBoxAnimSeconds)
      .set_ease(engine::Ease::OutBack)
      .set_ignore_time_scale();
}

void BaseBox::Show() { game_object().set_active(true); }

void BaseBox::SaveBox() {
  if (isBoxSave) BoxController::Instance()->AddBoxSave(iDPopup, actionOpenSaveBox);
}

void BaseBox::RemoveSaveBox() { BoxController::Instance()->RemoveBoxSave(iDPopup); }

void BaseBox::InitBoxSave(bool isSave, std::function<void()> actionOpen) {
  isBoxSave = isSave;
  actionOpenSaveBox = std::move(actionOpen);
}

void BaseBox::Close() {
  // Only this box leaves the stack: a box closed twice, or closed while
  // another lies above it, must not take the other box off the stack (it
  // would stay on screen, catching every press, with no way back).
  if (!isNotStack) BoxController::Instance()->Remove(*this);
  DoClose();
}

void BaseBox::DoClose() {
  engine::GameObject* panel = mainPanel.get();
  if (isAnim && panel) {
    engine::tween::cancel(*panel);
    panel->transform().set_local_scale(glm::vec3(1.0f));
    engine::Ref<engine::GameObject> self(&game_object());
    engine::tween::scale(*panel, glm::vec3(0.0f), kBoxAnimSeconds)
        .set_ease(engine::Ease::InBack)
        .set_ignore_time_scale()
        .on_complete([self] {
          if (engine::GameObject* g = self.get()) g->set_active(false);
        });
  } else {
    game_object().set_active(false);
  }
  if (!isPopup)
    if (CanvasGroup* group = canvasGroupPanel.get()) group->blocksRaycasts = true;
}

void BaseBox::DestroyBox() {
  if (OnCloseBox) OnCloseBox();
  engine::destroy(&game_object());
}

}  // namespace framework
