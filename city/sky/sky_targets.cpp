/*
 * These bodies are empty, so a call changes nothing; SkyTargets itself has no fields to hold
 * targets.
 */
#include "city/sky/sky_targets.h"

#include "city/sky/time_of_day.h"

void ApplyPaletteOffsetReset(SkyTargets&) {}
void ApplyShadowStrength(SkyTargets&, float) {}
void ApplySun(SkyTargets&, const glm::vec4&, float) {}
void ApplyAmbientAndFog(SkyTargets&, const glm::vec4&, const glm::vec4&) {}
void ApplyMaterials(SkyTargets&, const DayLook&) {}
