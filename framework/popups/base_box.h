// BaseBox: a box that, once shown, sits on BoxController's stack (which sets
// its drawing order and sends it the back key), animates in and out, and can
// ask to be reopened after the next scene load. Concrete boxes derive from
// it: `class WinBox : public engine::Behaviour<WinBox, BaseBox>`. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "framework/popups/popup_canvas.h"

namespace framework {

class BaseBox : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mainPanel;     // scaled by the appear and close animations
  engine::Ref<engine::GameObject> contentPanel;  // moved last among its siblings when re-layered
  bool isNotStack = false;                       // stays out of the stack: no back key, no layering
  bool isPopup = false;                          // drawn on its own canvas
  bool isAnim = true;                            // play the built-in appear and close animations
  engine::Ref<engine::Canvas> popupCanvas;       // found when the box is created
  PopupCanvas popupCanvasSettings;               // its layer and placement
  engine::Ref<CanvasGroup> canvasGroupPanel;     // input blocking of a non-popup box's panel
  bool isBoxSave = false;
  std::string iDPopup;
  std::function<void()> OnCloseBox;         // once, when the box is disabled
  std::function<void(int)> OnChangeLayer;   // the canvas's sorting-layer id after re-layering
  std::function<void()> actionOpenSaveBox;  // reopens the box after a scene load

  virtual void SetIDPopup();
  // Concrete boxes hide this with their own set-up; the base only records
  // the reopen wish and has nothing to hand back.
  template <class T>
  T* SetupBase(bool isSaveBox, std::function<void()> actionOpenBoxSave) {
    InitBoxSave(isSaveBox, std::move(actionOpenBoxSave));
    return nullptr;
  }
  virtual void OnAwake() {}
  virtual void DoAppear();
  virtual void OnStart() {}
  // Activates the box's object (pushing it on the stack unless isNotStack).
  virtual void Show();
  virtual void SaveBox();
  virtual void RemoveSaveBox();
  // Pops the top of the stack (unless isNotStack), then animates out.
  virtual void Close();
  virtual void DoClose();
  virtual bool IsActive() { return true; }

  void InitBoxSave(bool isSave, std::function<void()> actionOpen);
  // Runs OnCloseBox (keeping it) and destroys the box's object.
  void DestroyBox();
  const std::string& GetIDPopup() const { return iDPopup; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;

 protected:
  BaseBox() = default;
  BaseBox(const BaseBox&) = default;
};

}  // namespace framework
