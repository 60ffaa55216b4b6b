// The ride's day cycle: one value dayTime in 0 .. 1 drives the sky, the sun,
// ambient light, fog, street-light glow, cloud tint and the city's night
// palette, and says whether lamps are on. A scene component; main thread.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/render3d_light.h"
#include "engine/render3d_material.h"

namespace city {

// Everything one moment of the cycle sets, as plain values.
struct DayLook {
  float shadowStrength = 0.6f;
  float pitch = 0.0f;  // degrees; the light object's local rotation is (pitch, -40, 0)
  bool lightState = false;
  glm::vec4 skyColour{0.0f};
  glm::vec4 sunColour{0.0f};
  glm::vec4 ambient{0.0f};
  float brightness = 0.0f;  // red of lightBrightness
  float sunIntensity = 0.0f;
  glm::vec4 fog{0.0f};
  glm::vec4 streetlightEmission{0.0f};
  glm::vec4 cloudTint{0.0f};
  float nightValue = 0.0f;
  glm::vec4 paletteEmission{0.0f};
  glm::vec4 overlayTint{0.0f};
};

class TimeOfDay : public engine::Behaviour<TimeOfDay> {
 public:
  static constexpr float kAdvancePerSecond = 0.006f;  // a full cycle in about 167 s

  float dayTime = 0.3f;  // 0 .. 1; 0.5 is the end of the day half
  float lastDayTime = -1.0f;
  bool autoAdvanceTime = false;
  engine::Ref<engine::GameObject> _player;  // the rider (its bike lights and acid look)
  engine::Ref<engine::Camera> cam;          // its background shows the sky
  engine::Gradient lightColour, skyColour, environmentColour, fogColor, lightBrightness, streetlightColour,
      bikeLightActive, cloudCol, nightTransition;
  engine::Ref<engine::Light> sunLight;
  std::shared_ptr<engine::Material> mainMaterial;  // city material whose emission glows at night
  bool lightState = false;                         // lamps are on
  std::shared_ptr<engine::Material> cloudMat;
  glm::vec4 nightColorA{0.0f}, nightColorB{0.0f}, nightColorC{0.0f}, nightColorD{0.0f};
  std::shared_ptr<engine::Material> rt_mainPallette, rt_lightOverlay;
  glm::vec4 acidFogCol{0.3f, 0.9f, 0.2f, 1.0f};
  float nightValue = 0.0f;
  float maxLight = 0.5f, minLight = 0.2f;  // sun intensity range

  void start() override;
  void update() override;
  // Applies the cycle at dayTime to the light, camera, fog and materials.
  void UpdateTimeOfDay();
  // What the cycle sets at t, without touching anything.
  DayLook Evaluate(float t, bool acidFog) const;
  // The light's pitch at t: both halves sweep 0 .. 180 degrees.
  static float PitchAt(float t);
  // dayTime after `seconds` of automatic advance, wrapped into 0 .. 1.
  static float Advance(float t, float seconds);
};

}  // namespace city
