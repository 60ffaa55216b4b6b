/*
 * Encrypts and decrypts whole buffers with Triple DES through OpenSSL, reporting failure in the
 * result instead of throwing its own errors. The constructor derives key and vector from one text
 * and fetches the algorithm; both directions then share one routine that makes a new context per
 * call, so calls do not disturb each other's state. Decryption checks the length first to give a
 * clearer message.
 */
#include "progress/user_data/des_encryption.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/log.h"

namespace progress {

struct DesEncryption::Cipher {
  EVP_CIPHER* algorithm = nullptr;
};

namespace {

// The key text is characters, not bytes: decode UTF-8 so that a non-ASCII
// character counts once (and becomes one '?') as it does in an ASCII encoder.
template <std::size_t N>
std::array<uint8_t, N> PadToAscii(std::string_view input) {
  std::array<uint8_t, N> out;
  // Filling with '0' first means a short text is already padded when the loop ends.
  out.fill('0');
  std::size_t n = 0;
  for (std::size_t i = 0; i < input.size() && n < N;) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c < 0x80) {
      out[n++] = c;
      ++i;
      continue;
    }
    // One '?' stands for the whole character: its continuation bytes, whose top bits are 10, are
    // skipped. "é1" therefore fills two places, not three.
    out[n++] = '?';
    ++i;
    while (i < input.size() && (static_cast<unsigned char>(input[i]) & 0xc0) == 0x80) ++i;
  }
  return out;
}

// Reports the oldest queued error and empties the queue, so a later failure on this thread does
// not pick up a stale entry.
std::string OpenSslError(const char* what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return engine::cat(what, " (", text, ")");
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

std::array<uint8_t, DesEncryption::KeyLength> DesEncryption::MakeKey(std::string_view input) {
  return PadToAscii<KeyLength>(input);
}

std::array<uint8_t, DesEncryption::IVLength> DesEncryption::MakeIV(std::string_view input) {
  return PadToAscii<IVLength>(input);
}

// A failed fetch leaves a null algorithm and construction still succeeds; Run reports the problem
// on each call.
DesEncryption::DesEncryption(std::string_view key)
    : _algorithm(new Cipher), key_(MakeKey(key)), iv_(MakeIV(key)) {
  // Fetched once: an implicit fetch on every call costs a provider lookup.
  _algorithm->algorithm = EVP_CIPHER_fetch(nullptr, "DES-EDE3-CBC", nullptr);
}

DesEncryption::~DesEncryption() {
  EVP_CIPHER_free(_algorithm->algorithm);
  delete _algorithm;
}

CipherResult DesEncryption::Encrypt(std::span<const uint8_t> plain) const { return Run(plain, true); }

CipherResult DesEncryption::Decrypt(std::span<const uint8_t> cipher) const {
  CipherResult r;
  if (cipher.empty()) {
    r.error = "ciphertext is empty";
    return r;
  }
  // CBC output is a whole number of blocks, so 20 bytes, for example, cannot be complete.
  if (cipher.size() % IVLength != 0) {
    r.error = engine::cat("ciphertext is ", cipher.size(), " bytes, not a whole number of 8-byte blocks (truncated?)");
    return r;
  }
  return Run(cipher, false);
}

CipherResult DesEncryption::Run(std::span<const uint8_t> in, bool encrypt) const {
  CipherResult r;
  if (!_algorithm->algorithm) {
    r.error = OpenSslError("Triple DES is not available in this libcrypto");
    return r;
  }
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), _algorithm->algorithm, key_.data(), iv_.data(), encrypt ? 1 : 0,
                                 nullptr) != 1) {
    r.error = OpenSslError("cannot set up Triple DES");
    return r;
  }
  // PKCS #7 padding is the context's default; the output grows by at most a block.
  r.bytes.resize(in.size() + IVLength);
  int written = 0;
  int final_written = 0;
  if (EVP_CipherUpdate(ctx.get(), r.bytes.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
    r.bytes.clear();
    r.error = OpenSslError(encrypt ? "encryption failed" : "decryption failed");
    return r;
  }
  // Writes the last block after what Update produced; when decrypting, this is where the padding
  // is checked. Bytes already written are cleared on failure, so no partial text is returned.
  if (EVP_CipherFinal_ex(ctx.get(), r.bytes.data() + written, &final_written) != 1) {
    r.bytes.clear();
    if (encrypt) {
      r.error = OpenSslError("encryption failed");
    } else {
      ERR_clear_error();  // the library's own text adds nothing to this one
      r.error = "bad padding after decryption (wrong key or damaged file)";
    }
    return r;
  }
  // Cuts the buffer from its upper bound to the real length; `ok` is set only once both steps have
  // succeeded.
  r.bytes.resize(static_cast<std::size_t>(written + final_written));
  r.ok = true;
  return r;
}

}  // namespace progress
