// The scene-per-level prototype's list of scenes: number 0 is the loader,
// numbers 1 and up are its level scenes ("PrototypeLevel1", ...), and the
// stored key "level" holds the number to open. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace puzzle {

inline constexpr const char* kPrototypeLoaderScene = "PrototypeLoader";
inline constexpr const char* kPrototypeLevelKey = "level";

std::string PrototypeSceneName(int number);
// The number of a prototype scene's name, or -1 for any other scene.
int PrototypeSceneNumber(std::string_view name);
// The number of the scene open now (-1 outside the prototype).
int OpenPrototypeScene();
// Opens scene `number` at the end of the frame. A number past the last level
// scene (or below 1) opens level 1 again, so the prototype starts over.
void OpenPrototypeLevel(int number);

}  // namespace puzzle
