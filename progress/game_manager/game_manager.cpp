/*
 * Sets up what lasts across scenes and plays the game's shared sounds. awake() registers the
 * manager and fills only the values left unset, so data given by the scene wins; start() then
 * applies the music and sound switches and works out the screen factor. The switches are not
 * watched afterwards: code that changes one in the user record has to call SetupMusic() or
 * SetupSound() for it to be heard. A play method does nothing when its source is gone.
 */
#include "progress/game_manager/game_manager.h"

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "framework/singletons/singleton.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

namespace {

// Before the record is loaded the switches read as a new record's.
bool MusicOn() {
  const auto& record = UserDataManager::Instance().userData;
  return record ? record->MusicEnabled : UserData{}.MusicEnabled;
}
bool SoundOn() {
  const auto& record = UserDataManager::Instance().userData;
  return record ? record->SoundEnabled : UserData{}.SoundEnabled;
}

engine::Ref<engine::AudioSource> MakeSource(engine::GameObject& parent, const char* name, const char* clip,
                                            bool loop) {
  engine::GameObject* g = engine::create_object(name, &parent);
  auto* source = g->add_component<engine::AudioSource>();
  source->clip = clip;
  source->loop = loop;
  source->play_on_awake = loop;  // the music runs from the start; effects wait for their cue
  return source;
}

void Play(const engine::Ref<engine::AudioSource>& source) {
  if (engine::AudioSource* s = source.get()) s->play();
}

void SetVolume(const engine::Ref<engine::AudioSource>& source, float volume) {
  if (engine::AudioSource* s = source.get()) s->set_volume(volume);
}

// The number of the last "GPlayLevel/LevelN" asset. A missing file in the
// middle must not end the game there (nor move a saved player back): it is
// reported once here, and the screen shows that level as one that cannot be
// opened.
int CountLevels() {
  // Two steps find the last level: the folder scan takes the highest number, even past a gap, and
  // the probe after it goes on from last + 1. Files 1, 2 and 4 give 4; a level 5 made in code
  // raises it to 5.
  const engine::Resources& res = engine::resources();
  int last = 0;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields an empty range instead of an exception,
  // so last stays 0 and the probe below starts at level 1.
  for (const auto& entry : std::filesystem::directory_iterator(res.root() / "GPlayLevel", ec)) {
    const std::string name = entry.path().stem().string();
    // Refuses a bare "Level" (5 characters) and more than four digits after it, which holds the
    // number to 9999 at most and std::stoi within its range.
    if (name.rfind("Level", 0) != 0 || name.size() == 5 || name.size() > 9) continue;
    if (name.find_first_not_of("0123456789", 5) != std::string::npos) continue;
    const int n = std::stoi(name.substr(5));
    // The name is rebuilt from the number, so a file called Level007 counts only if
    // GPlayLevel/Level7 exists.
    if (n > last && res.exists(engine::cat("GPlayLevel/Level", n))) last = n;
  }
  while (res.exists(engine::cat("GPlayLevel/Level", last + 1))) ++last;  // levels made in code
  // Gathers the gaps into one message: with levels 1, 2 and 4, it names GPlayLevel/Level3 alone.
  std::string missing;
  for (int n = 1; n < last; ++n)
    if (!res.exists(engine::cat("GPlayLevel/Level", n)))
      missing += engine::cat(missing.empty() ? "" : ", ", "GPlayLevel/Level", n);
  if (!missing.empty())
    engine::log_error(engine::cat("Level assets missing before the last level (", last, "): ", missing,
                                  "; they cannot be opened"));
  return last;
}

}  // namespace

// A registered manager whose object is being destroyed is passed over. One found by the search is
// registered in its place, so later calls need not search again while it lives.
GameManager* GameManager::Find() {
  if (GameManager* g = framework::Singleton<GameManager>::Existing(); g && !g->game_object().is_destroying()) return g;
  GameManager* found = engine::find_object_of_type<GameManager>();
  if (found) framework::Singleton<GameManager>::Register(found);
  return found;
}

GameManager& GameManager::Instance() { return *framework::Singleton<GameManager>::Instance(); }

void GameManager::awake() {
  // The first manager stays the instance; a later copy does not take over.
  if (!framework::Singleton<GameManager>::Existing()) framework::Singleton<GameManager>::Register(this);
  engine::time().set_target_frame_rate(50);
  engine::dont_destroy_on_load(game_object());
  if (ListBasePen.empty()) ListBasePen = LoadPenCatalogue();
  if (ListBaseEraser.empty()) ListBaseEraser = LoadEraserCatalogue();
  if (maxLevel <= 0) maxLevel = CountLevels();
  if (!audioBG) audioBG = MakeSource(game_object(), "audioBG", "music", true);
  if (!audioButton) audioButton = MakeSource(game_object(), "audioButton", "button", false);
  if (!audioWin) audioWin = MakeSource(game_object(), "audioWin", "win", false);
  if (!audioOutLevel) audioOutLevel = MakeSource(game_object(), "audioOutLevel", "out_level", false);
  if (!audioAchieved) audioAchieved = MakeSource(game_object(), "audioAchieved", "achieved", false);
}

void GameManager::start() {
  SetupMusic();
  SetupSound();
  CheckScreen();
}

// Only the volume changes here; the source is neither stopped nor restarted.
void GameManager::SetupMusic() { SetVolume(audioBG, MusicOn() ? 1.0f : 0.0f); }

void GameManager::SetupSound() {
  const float volume = SoundOn() ? 1.0f : 0.0f;
  for (const auto* source : {&audioButton, &audioWin, &audioOutLevel, &audioAchieved}) SetVolume(*source, volume);
}

void GameManager::CheckScreen() {
  const engine::Input& input = engine::Engine::current().input();
  const float width = static_cast<float>(input.screen_width());
  const float height = static_cast<float>(input.screen_height());
  // 1080 x 2400 gives 0.45 and so 0.9; 1080 x 1920 gives 0.5625 and stays at 1. The height test
  // avoids dividing by zero.
  ratioScale = height > 0 && width / height < 0.56f ? 0.9f : 1.0f;
}

void GameManager::LoadScene(std::string_view name) {
  if (!engine::Engine::current().scenes().load_scene(name)) {
    engine::log_error(engine::cat("GameManager: no scene named ", name));
  }
}

void GameManager::PlaySoundWin() { Play(audioWin); }
void GameManager::PLaySoundButton() { Play(audioButton); }
void GameManager::PlaySoundOutLevel() { Play(audioOutLevel); }
void GameManager::PlaySoundAchieved() { Play(audioAchieved); }

}  // namespace progress
