// DrawLines: a picture (sprite + 2D collider on the same object) the player
// rubs away pixel by pixel. A press on the picture's collider starts a
// stroke, every held frame clears a capsule of `erSize` pixels along the
// finger's path on a private copy of the picture. After the release the
// rubbed part stays a moment, as a failed line does, and then fades back in
// (a new press or a won level restores it at once). The shared picture never
// changes. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/physics2d.h"
#include "engine/render.h"
#include "engine/texture2d.h"

namespace puzzle {

class DrawLines : public engine::Behaviour<DrawLines> {
 public:
  std::shared_ptr<engine::Texture2D> m_Texture;  // the working copy the renderer shows
  std::vector<glm::vec4> m_Colors;               // working pixels, x + y * width from the bottom row
  std::vector<glm::vec4> m_ColorDefault;         // the starting pixels
  engine::RaycastHit2D hit;                      // last hit of the pointer on the picture
  engine::Ref<engine::SpriteRenderer> spriteRend;
  glm::vec4 zeroAlpha{0.0f};
  int erSize = 24;  // brush radius, texture pixels
  glm::ivec2 lastPos{0};
  bool Drawing = false;
  // How long a released rub stays visible before the picture is whole again;
  // the first 40% it is held as rubbed, then the pixels fade back in.
  float restoreSeconds = kRestoreSeconds;
  static constexpr float kRestoreSeconds = 0.6f;

  DrawLines() = default;
  // A copy makes its own working texture when it starts.
  DrawLines(const DrawLines& o);

  void start() override;
  void update() override;
  // A picture hidden mid-stroke never sees the release: the stroke ends here.
  void on_disable() override;

  // The pointer handlers of the picture's collider.
  void OnMouseDown();
  void OnMouseDrag();
  void OnMouseUp();

  // One brush step at `hit`.
  void UpdateTexture();
  // Back to the starting pixels, at once.
  void BackDefault();
  // Whether a released rub is still on its way back.
  bool restoring() const { return restoreAge_ >= 0; }

  // The pixels the strokes changed since the last restore (texture pixels).
  const engine::PixelRect& painted() const { return painted_; }

 private:
  void PointerStep();
  // One frame of a released rub coming back.
  void Restoring(float dt);

  bool pressed_ = false;  // the press began on the picture
  engine::PixelRect painted_;
  float restoreAge_ = -1;  // seconds since the release; negative when nothing is coming back
};

}  // namespace puzzle
