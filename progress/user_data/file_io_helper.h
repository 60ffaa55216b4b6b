// FileIOHelper turns the user record into the save file and back through the
// cipher set by InitDesEnc. One per engine (Instance); main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "progress/user_data/des_encryption.h"
#include "progress/user_data/save_file.h"
#include "progress/user_data/user_data.h"

namespace progress {

class FileIOHelper {
 public:
  static FileIOHelper& Instance();

  // Makes a new cipher from the key text.
  void InitDesEnc(std::string_view key);
  // Serialises, encrypts and writes the whole file safely (see WriteFileSafely).
  // Fails without a cipher.
  SaveWriteResult SaveFile(const std::filesystem::path& filePath, const UserData& userData);
  // Reads, decrypts and deserialises the file. Fails without a cipher.
  SaveReadResult ReadFile(const std::filesystem::path& filePath);

  std::unique_ptr<DesEncryption> desEncrypt;
  // Tests stop a save part-way through here.
  SaveWriteOptions writeOptions;
};

}  // namespace progress
