// Ctrl-C or a polite kill (SIGINT, SIGTERM) ends the game through the normal
// quit path, so the save-on-quit still runs. Install once from main.
#pragma once

#include "engine/object.h"

namespace game {

// Installs the handlers and a persistent object that watches for the signal.
void install_quit_on_signal();

}  // namespace game
