// Ctrl-C or a polite kill (SIGINT, SIGTERM) ends the game through the normal
// quit path, so the save-on-quit still runs. A program that does not get
// there within a few seconds (stuck at start, or in a loop), or a second
// signal, ends the process at once: a kill always ends it.
#pragma once

namespace game {

// Installs the handlers; call first thing in main.
void install_signal_handlers();
// Makes the persistent object that turns a signal into a quit; call once the
// first scene is loaded (a signal before then is acted on at its first frame).
void install_quit_on_signal();
// Seconds between the first signal and the forced end.
inline constexpr unsigned kQuitGraceSeconds = 5;

}  // namespace game
