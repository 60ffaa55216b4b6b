// The texts of the player notices, in one place so they can be translated.
// Functions of their values in the current language; main thread.
#pragma once

#include <string>

namespace framework::notice_text {

// The save file could not be read nor moved out of the way: nothing is saved
// until it can be.
std::string SavesPaused(const std::string& file);
// The save file could not be read and there was no good copy: the game starts
// over; `kept_at` is where the unreadable file was kept.
std::string EarlierProgressUnreadable(const std::string& kept_at);
// The data folder is read-only: play goes on, nothing is kept.
std::string ProgressNotKept(const std::string& folder);
// The disk is full: changes last until the program ends.
std::string DiskFull();

}  // namespace framework::notice_text
