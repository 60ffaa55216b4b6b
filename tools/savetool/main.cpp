// savetool: inspects and writes the puzzle's save file (GameData.dat).
//   savetool decode FILE [--key K]        the record as JSON on stdout
//   savetool encode IN.json OUT [--key K] writes a save file from JSON
//   savetool check FILE [--key K]         says whether the file loads, and why not
// Exit status 0 on success, 1 with a message on stderr for any bad input.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "progress/user_data/global_constants.h"
#include "progress/user_data/save_file.h"
#include "tools/savetool/user_data_json.h"

namespace {

constexpr const char* kUsage =
    "usage: savetool decode FILE [--key K]\n"
    "       savetool encode IN.json OUT [--key K]\n"
    "       savetool check FILE [--key K]\n"
    "The key defaults to the save file key of the default settings.\n";

// A command line it cannot use: one line, exit 2.
int BadArguments(const std::string& message) {
  std::cerr << "savetool: " << message << " (savetool --help shows the usage)\n";
  return 2;
}

// Returns the status as well as printing, so a command can leave with `return Fail(...)`. Status 1
// is for input that could not be used; a bad command line gets 2 from BadArguments.
int Fail(const std::string& message) {
  std::cerr << "savetool: " << message << "\n";
  return 1;
}

// Notes about a record that did load go to stderr, so stdout holds nothing but JSON and can be
// redirected into a file for Encode.
int Decode(const std::string& file, const progress::DesEncryption& cipher) {
  const progress::SaveReadResult r = progress::ReadSaveFile(file, cipher);
  if (!r.record) return Fail(file + ": " + to_string(r.failure) + ": " + r.error);
  for (const auto& note : r.notes) std::cerr << "savetool: note: " << note << "\n";
  // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the default
  // handler would throw here. A text with such bytes therefore does not survive a decode and
  // encode unchanged.
  std::cout << UserDataToJson(*r.record).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

// Parses, converts and encodes before it calls WriteFileSafely, so bad JSON or a bad field returns
// while the output path is still untouched.
int Encode(const std::string& in_file, const std::string& out_file, const progress::DesEncryption& cipher) {
  std::ifstream in(in_file);
  if (!in) return Fail("cannot open " + in_file);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    return Fail(in_file + ": not JSON: " + e.what());
  }
  progress::UserData record;
  std::string error;
  if (!UserDataFromJson(j, record, error)) return Fail(in_file + ": " + error);
  const std::vector<uint8_t> bytes = progress::EncodeSaveBytes(record, cipher, &error);
  // `error` is still empty after a successful UserDataFromJson, so any text in it now comes from
  // EncodeSaveBytes.
  if (!error.empty()) return Fail(error);
  const progress::SaveWriteResult w = progress::WriteFileSafely(out_file, bytes);
  // Printed before `ok` is tested, so warnings show for a failed write too.
  for (const auto& warning : w.warnings) std::cerr << "savetool: warning: " << warning << "\n";
  if (!w.ok) return Fail(w.error);
  return 0;
}

// The verdict is this command's result, so it goes to stdout whether or not the file loads;
// scripts can go by the status, 0 or 1.
int Check(const std::string& file, const progress::DesEncryption& cipher) {
  const progress::SaveReadResult r = progress::ReadSaveFile(file, cipher);
  if (!r.record) {
    std::cout << file << ": does not load: " << to_string(r.failure) << ": " << r.error << "\n";
    return 1;
  }
  std::cout << file << ": loads: Level_Unlock " << r.record->Level_Unlock << ", Level_Last_Play "
            << r.record->Level_Last_Play << ", Gem " << r.record->Gem << "\n";
  for (const auto& note : r.notes) std::cout << "note: " << note << "\n";
  return 0;
}

}  // namespace

// Options may stand before, between or after the other words, which gather in `args`: `--key K
// decode F` leaves {"decode", "F"}. If --key is repeated, the last one wins.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string key(progress::GlobalConstants::DefaultDesKey);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--key") {
      if (i + 1 >= argc) return BadArguments("--key needs a value");
      // Takes the next word as it is and steps over it, so a key may begin with a dash.
      key = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      return BadArguments("unknown option '" + a + "'");
    } else {
      args.push_back(a);
    }
  }
  // Built only after the whole line is read, because --key may come last.
  const progress::DesEncryption cipher(key);
  // The size is tested first, so args[0] is not read from an empty list.
  if (args.size() == 2 && args[0] == "decode") return Decode(args[1], cipher);
  if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2], cipher);
  if (args.size() == 2 && args[0] == "check") return Check(args[1], cipher);
  // Reached by an unknown command as well as by a known one with the wrong number of words.
  return BadArguments(args.empty() ? "no command given" : "bad arguments for '" + args[0] + "'");
}
