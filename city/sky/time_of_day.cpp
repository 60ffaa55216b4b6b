/*
 * Turns one cycle position into a set of look values and writes them to the scene. Evaluate
 * samples the gradients without side effects; UpdateTimeOfDay asks the rider about acid mode,
 * calls Evaluate and applies the result, skipping a light, camera or material that is not set.
 * update triggers this after advancing dayTime, or when dayTime differs from the last applied
 * value.
 */
#include "city/sky/time_of_day.h"

#include <cmath>

#include "city/sky/day_cycle_rider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render3d_settings.h"
#include "engine/service_table.h"

namespace city {

namespace {

glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

}  // namespace

// The night half is shifted so it starts at the horizon again: 0.5 gives 180 degrees, just above
// it about 360 (the same as 0), and 0.75 gives 450, the same as 90.
float TimeOfDay::PitchAt(float t) { return t <= 0.5f ? t * 360.0f : (t + 0.5f) * 360.0f; }

// The overshoot is kept: 0.999 after half a second is 1.002, which wraps to 0.002.
float TimeOfDay::Advance(float t, float seconds) { return std::fmod(t + seconds * kAdvancePerSecond, 1.0f); }

DayLook TimeOfDay::Evaluate(float t, bool acidFog) const {
  DayLook look;
  look.shadowStrength = t > 0.5f ? 0.2f : 0.6f;
  look.pitch = PitchAt(t);
  look.lightState = bikeLightActive.evaluate(t).r > 0.5f;
  look.skyColour = skyColour.evaluate(t);
  look.sunColour = lightColour.evaluate(t);
  look.ambient = environmentColour.evaluate(t);
  look.brightness = lightBrightness.evaluate(t).r;
  // Brightness 0 gives minLight, not darkness; with a range of 0.15 to 0.8, brightness 0.35 gives
  // 0.3775.
  look.sunIntensity = minLight + (maxLight - minLight) * look.brightness;
  look.fog = acidFog ? acidFogCol : fogColor.evaluate(t);
  look.streetlightEmission = streetlightColour.evaluate(t);
  look.cloudTint = cloudCol.evaluate(t);
  look.nightValue = nightTransition.evaluate(t).r;
  look.paletteEmission = Lerp(nightColorA, nightColorB, look.nightValue);
  look.overlayTint = Lerp(nightColorC, nightColorD, look.nightValue);
  return look;
}

void TimeOfDay::start() {
  if (rt_mainPallette) rt_mainPallette->set_texture_offset("_MainTex", glm::vec2(0.0f));
}

void TimeOfDay::update() {
  if (autoAdvanceTime) {
    dayTime = Advance(dayTime, engine::time().delta_time());
    UpdateTimeOfDay();
  }
  // Catches a dayTime set from outside; after an automatic step both are already equal. The
  // initial -1 lies outside the cycle, so the first update applies the look.
  if (lastDayTime != dayTime) UpdateTimeOfDay();
}

void TimeOfDay::UpdateTimeOfDay() {
  const float t = dayTime;
  std::shared_ptr<DayCycleRider> rider = engine::service_table().get<DayCycleRider>();
  engine::GameObject* riderObject = _player.get();
  // Without both the service and a rider object, fog follows its gradient.
  const bool acid = rider && riderObject && rider->HasAcidMode(*riderObject);
  const DayLook look = Evaluate(t, acid);

  // The light sweeps the same arc in each half; the night half is the weak,
  // soft-shadowed moon.
  engine::Light* sun = sunLight.get();
  if (sun && sun->shadow_strength != look.shadowStrength) sun->shadow_strength = look.shadowStrength;
  transform().set_local_euler_angles(glm::vec3(look.pitch, -40.0f, 0.0f));
  lightState = look.lightState;
  if (rider && riderObject) rider->SetBikeLights(*riderObject, lightState);
  lastDayTime = t;
  if (engine::Camera* c = cam.get()) c->background = look.skyColour;
  if (sun) {
    sun->color = look.sunColour;
    sun->intensity = look.sunIntensity;
  }
  engine::RenderSettings& scene = engine::render_settings();
  scene.ambient_light = look.ambient;
  scene.fog_color = look.fog;
  engine::log_info(engine::cat("maxLight,lightBrightness.Evaluate(dayTime).r ", look.brightness));
  if (mainMaterial) mainMaterial->set_color("_EmissionColor", look.streetlightEmission);
  if (cloudMat) cloudMat->set_color("_TintColor", look.cloudTint);
  nightValue = look.nightValue;
  if (rt_mainPallette) rt_mainPallette->set_color("_EmissionColor", look.paletteEmission);
  if (rt_lightOverlay) rt_lightOverlay->set_color("_TintColor", look.overlayTint);
}

}  // namespace city
