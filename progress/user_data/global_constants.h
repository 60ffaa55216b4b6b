// Constants of the save file: its name, its key (a setting) and the pattern
// of the record's date texts. DesKey() reads the current engine's settings.
#pragma once

#include <string>
#include <string_view>

namespace progress {

struct GlobalConstants {
  // The key text the save file is written under when the settings say nothing else.
  static constexpr std::string_view DefaultDesKey = "Pond.Maze.KR@1987";
  // The setting that holds the key.
  static constexpr std::string_view DesKeySetting = "save.des_key";
  // Appended to the per-user data folder.
  static constexpr std::string_view UserDataSaveFile = "/GameData.dat";
  static constexpr std::string_view TypeTimeConvert = "MM/dd/yyyy HH:mm:ss";

  // The key from the settings ("save.des_key"), or the default without an
  // engine. An empty setting is a key like any other (24 '0' characters).
  static std::string DesKey();
};

}  // namespace progress
