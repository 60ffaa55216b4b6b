/*
 * Guards saving and loading: both refuse to run until InitDesEnc has set a cipher, then hand the
 * work to the save file's encode, write and read functions.
 */
#include "progress/user_data/file_io_helper.h"

#include "engine/engine.h"

namespace progress {

FileIOHelper& FileIOHelper::Instance() { return engine::Engine::current().store().get<FileIOHelper>(); }

// A second call replaces the cipher used by later saves and reads.
void FileIOHelper::InitDesEnc(std::string_view key) { desEncrypt = std::make_unique<DesEncryption>(key); }

SaveWriteResult FileIOHelper::SaveFile(const std::filesystem::path& filePath, const UserData& userData) {
  SaveWriteResult result;
  if (!desEncrypt) {
    result.error = "no cipher: the save file key was never set";
    return result;
  }
  std::string error;
  const std::vector<uint8_t> bytes = EncodeSaveBytes(userData, *desEncrypt, &error);
  // The error text alone signals failure, so nothing is written unless it stayed empty.
  if (!error.empty()) {
    result.error = error;
    return result;
  }
  return WriteFileSafely(filePath, bytes, writeOptions);
}

SaveReadResult FileIOHelper::ReadFile(const std::filesystem::path& filePath) {
  if (!desEncrypt) {
    SaveReadResult result;
    result.failure = SaveReadFailure::Unreadable;
    result.error = "no cipher: the save file key was never set";
    return result;
  }
  return ReadSaveFile(filePath, *desEncrypt);
}

}  // namespace progress
