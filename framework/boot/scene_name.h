// Scene names and kinds of the program. Any thread.
#pragma once

#include <cstdint>

namespace framework {

struct SceneName {
  static constexpr const char* LOADING_SCENE = "LoadingScene";
  static constexpr const char* HOME_SCENE = "HomeScene";
  static constexpr const char* GAME_PLAY = "GamePlay";
};

enum class SceneType : int32_t { StartLoading = 0, MainHome = 1, GamePlay = 2 };

}  // namespace framework
