// The save file's cipher: Triple DES (three independent keys) in CBC mode with
// PKCS #7 padding, through OpenSSL's libcrypto. Key and vector are fixed at
// construction; Encrypt/Decrypt are const and may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

struct CipherResult {
  bool ok = false;
  std::vector<uint8_t> bytes;
  std::string error;  // why it failed; empty when ok
};

class DesEncryption {
 public:
  static constexpr int KeyLength = 24;  // bytes
  static constexpr int IVLength = 8;    // bytes

  // Key = MakeKey(key), vector = MakeIV(key).
  explicit DesEncryption(std::string_view key);
  ~DesEncryption();
  DesEncryption(const DesEncryption&) = delete;
  DesEncryption& operator=(const DesEncryption&) = delete;

  // Each call is a fresh transform over the whole input starting from the
  // stored vector, so equal input gives equal output.
  CipherResult Encrypt(std::span<const uint8_t> plain) const;
  // Fails on input that is empty, not a whole number of blocks, or whose
  // padding is wrong (the usual sign of a wrong key or a damaged file).
  CipherResult Decrypt(std::span<const uint8_t> cipher) const;

  // The key text padded on the right with '0' to 24 characters, cut to 24,
  // one ASCII byte per character (characters outside ASCII become '?').
  static std::array<uint8_t, KeyLength> MakeKey(std::string_view input);
  // The same with 8 characters.
  static std::array<uint8_t, IVLength> MakeIV(std::string_view input);

 private:
  CipherResult Run(std::span<const uint8_t> in, bool encrypt) const;

  struct Cipher;  // OpenSSL's fetched algorithm, kept for the object's life
  Cipher* _algorithm = nullptr;
  std::array<uint8_t, KeyLength> key_{};
  std::array<uint8_t, IVLength> iv_{};
};

}  // namespace progress
