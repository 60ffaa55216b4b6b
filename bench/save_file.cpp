// Save file costs: serialise + encrypt, decrypt + parse, Triple DES alone,
// and a whole safe save (temporary file, flush, backup, rename, folder flush).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "progress/user_data/des_encryption.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/nrbf_reader.h"
#include "progress/user_data/nrbf_writer.h"
#include "progress/user_data/save_file.h"

namespace {

// Builds one fixed record, so each benchmark here works on the same content and their times can be
// compared. It is returned by value, which lets the whole-save benchmark change its own copy.
progress::UserData PlayedRecord() {
  progress::UserData d = progress::NewUserData(8, 6);
  d.Level_Unlock = 57;
  d.Level_Last_Play = 56;
  d.End_Tut_Level1 = d.End_Tut_Level2 = d.End_Tut_Level3 = true;
  d.Gem = 1430;
  d.CurrentVersion = "0.1.0";
  (*d.UnlockPen)[2] = (*d.UnlockPen)[5] = true;
  // Index 5 is one of the two pens unlocked above, so the selection agrees with the unlock list.
  d.PenSelected = 5;
  d.Count_Login_Day = 12;
  d.dayLogin = "03/25/2024 10:00:00";
  return d;
}

void BM_SerialiseEncrypt(benchmark::State& state) {
  const progress::UserData record = PlayedRecord();
  const progress::DesEncryption des(progress::GlobalConstants::DefaultDesKey);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const progress::CipherResult c = des.Encrypt(progress::SerializeUserData(record));
    // The result dies at the end of each pass, so its size is copied out here for the counter set
    // after the loop.
    bytes = c.bytes.size();
    benchmark::DoNotOptimize(c.bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerialiseEncrypt);

void BM_TripleDesOnly(benchmark::State& state) {
  const progress::DesEncryption des(progress::GlobalConstants::DefaultDesKey);
  // Serialised once, before timing starts, so the loop measures encryption without the cost of
  // building the plain bytes.
  const std::vector<uint8_t> plain = progress::SerializeUserData(PlayedRecord());
  for (auto _ : state) {
    const progress::CipherResult c = des.Encrypt(plain);
    benchmark::DoNotOptimize(c.bytes.data());
  }
  state.counters["plain_bytes"] = static_cast<double>(plain.size());
}
BENCHMARK(BM_TripleDesOnly);

void BM_SerialiseOnly(benchmark::State& state) {
  const progress::UserData record = PlayedRecord();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // Clearing keeps the vector's capacity, so the buffer is declared outside the loop to carry
    // its memory from one pass to the next.
    out.clear();
    progress::SerializeUserDataInto(record, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SerialiseOnly);

void BM_DecryptParse(benchmark::State& state) {
  const progress::DesEncryption des(progress::GlobalConstants::DefaultDesKey);
  // The input is made in memory with the same cipher object that decodes it, so the loop times no
  // disk read.
  const std::vector<uint8_t> file = des.Encrypt(progress::SerializeUserData(PlayedRecord())).bytes;
  for (auto _ : state) {
    const progress::SaveReadResult r = progress::DecodeSaveBytes(file, des);
    if (!r.record) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.record->Gem);
  }
}
BENCHMARK(BM_DecryptParse);

// The whole save as the game does it, on the disk that holds the temporary
// folder (set TMPDIR to measure another disk).
void BM_WholeSafeSave(benchmark::State& state) {
  // mkdtemp overwrites the six X characters in place, so it needs this writable string, and the
  // path can only be taken from it afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "inkride-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  const std::filesystem::path file = dir / "GameData.dat";
  progress::UserData record = PlayedRecord();
  const progress::DesEncryption des(progress::GlobalConstants::DefaultDesKey);
  for (auto _ : state) {
    // Each save gets different content: the first writes 1431 gems, the second 1432.
    ++record.Gem;
    std::string error;
    const std::vector<uint8_t> bytes = progress::EncodeSaveBytes(record, des, &error);
    const progress::SaveWriteResult r = progress::WriteFileSafely(file, bytes);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      // Leaves only the loop, so the folder is still removed below.
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
// Waiting for the disk uses little CPU time, so wall-clock time has to decide the iteration count.
BENCHMARK(BM_WholeSafeSave)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
