// BoxController: the stack of shown boxes, their drawing order (20, 60, 100,
// ... on the "Popup" sorting layer), the back key through the stack, and the
// boxes that reopen after a scene load. One persistent object named
// "BoxController", made by Instance(). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/popups/base_box.h"
#include "framework/popups/base_scene.h"

namespace framework {

class BoxController : public engine::Behaviour<BoxController> {
 public:
  static constexpr int BASE_INDEX_LAYER = 20;
  static constexpr const char* OBJECT_NAME = "BoxController";

  // The controller, made (and kept across scene loads) on first use.
  static BoxController* Instance();
  // The controller only if one exists now.
  static BoxController* Existing();

  std::vector<engine::Ref<BaseBox>> boxStack;  // bottom first; back() is the top
  // Reopen actions by box identifier, in the order they were saved.
  std::vector<std::pair<std::string, std::function<void()>>> lstActionSaveBox;
  engine::Ref<BaseScene> currentScene;
  // Set while the loading display is up; cleared once the first frame of
  // the scene after it has been drawn. Either flag keeps the back key off.
  bool isLoadingShow = true;
  bool isLockEscape = false;
  std::function<void()> actionStackEmty;
  std::function<void()> actionOnClosedOneBox;

  // Loads the box template at resourcePath over the next frames when
  // `instance` is empty (running OnLoadedFirst on the new copy, or on
  // nullptr when the template holds no box), then runs OnLoaded.
  void GetBoxAsync(BaseBox* instance, std::function<void(BaseBox*)> OnLoadedFirst,
                   std::function<void(BaseBox*)> OnLoaded, std::string resourcePath);
  void AddNewBackObj(BaseBox& box);
  // Pops the top box; runs actionStackEmty when that empties the stack.
  void Remove();
  // Takes `box` off the stack wherever it lies (the top: as Remove); a box
  // not on the stack changes nothing.
  void Remove(const BaseBox& box);
  bool IsShowingPopup() const;
  bool IsEmptyStackBox() const;
  void AddBoxSave(const std::string& idPopup, std::function<void()> actionOpen);
  void RemoveBoxSave(const std::string& idPopup);
  virtual void ProcessBackBtn();
  virtual void OnPressEscapeStackEmpty();
  // Runs every saved reopen action; true when at least one ran.
  bool OpenBoxSave();
  // Logs each stacked box's object name, bottom first.
  void DebugStack() const;
  BaseBox* Top() const;

  void awake() override;
  void update() override;
  void on_destroy() override;

 private:
  void Relayer();
  void OnSceneLoaded(const std::string& scene);
  engine::Routine LoadBox(BaseBox* instance, std::function<void(BaseBox*)> first, std::function<void(BaseBox*)> loaded,
                          std::string path);
  engine::Routine ClearLoadingAfterFirstDraw();
  int listener_ = 0;
};

}  // namespace framework
