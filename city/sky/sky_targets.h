// What the day cycle writes to: the sun light, the city's materials and the
// scene's ambient light and fog. Filled by the scene builder; main thread.
#pragma once

#include <glm/glm.hpp>

struct DayLook;

struct SkyTargets {};

// Each writes only to the targets that are set.
void ApplyPaletteOffsetReset(SkyTargets& targets);
void ApplyShadowStrength(SkyTargets& targets, float strength);
void ApplySun(SkyTargets& targets, const glm::vec4& colour, float intensity);
void ApplyAmbientAndFog(SkyTargets& targets, const glm::vec4& ambient, const glm::vec4& fog);
void ApplyMaterials(SkyTargets& targets, const DayLook& look);
