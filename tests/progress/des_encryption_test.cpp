// The save file's cipher: key and vector from the key text, agreement with
// the openssl command line, padding, and the failures that mark a bad file.
#include <gtest/gtest.h>

#include <string>

#include "progress/user_data/des_encryption.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

template <std::size_t N>
std::string Text(const std::array<uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

TEST(DesEncryption, KeyAndVectorArePaddedCutAndAscii) {
  EXPECT_EQ(Text(progress::DesEncryption::MakeKey("Pond.Maze.KR@1987")), "Pond.Maze.KR@19870000000");
  EXPECT_EQ(Text(progress::DesEncryption::MakeIV("Pond.Maze.KR@1987")), "Pond.Maz");
  EXPECT_EQ(Text(progress::DesEncryption::MakeKey("")), std::string(24, '0'));
  EXPECT_EQ(Text(progress::DesEncryption::MakeKey("abcdefghijklmnopqrstuvwxyz")), "abcdefghijklmnopqrstuvwx");
  // One character outside ASCII is one '?', however many bytes it takes.
  EXPECT_EQ(Text(progress::DesEncryption::MakeIV("K\xC3\xA9y\xE2\x82\xAC")), "K?y?0000");
}

TEST(DesEncryption, MatchesTheOpensslCommandLine) {
  // printf 'inkride save file' | openssl enc -des-ede3-cbc -K <hex of key> -iv <hex of vector>
  const progress::DesEncryption des("Pond.Maze.KR@1987");
  const progress::CipherResult r = des.Encrypt(Bytes("inkride save file"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes, FromHex("f184e2c7b77db679042bae907dac736f1cf2c38e24f11ec5"));
  const progress::CipherResult empty = des.Encrypt({});
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.bytes, FromHex("563dcee183135486"));  // one block of padding
}

TEST(DesEncryption, RoundTripsEveryLengthWithWholeBlocks) {
  const progress::DesEncryption des("some other key");
  for (std::size_t n = 0; n <= 33; ++n) {
    std::vector<uint8_t> plain(n);
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 37 + 1);
    const progress::CipherResult c = des.Encrypt(plain);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.bytes.size(), (n / 8 + 1) * 8) << n;
    const progress::CipherResult p = des.Decrypt(c.bytes);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.bytes, plain);
  }
}

TEST(DesEncryption, DamageAndOtherKeysFail) {
  const progress::DesEncryption des("Pond.Maze.KR@1987");
  const std::vector<uint8_t> cipher = des.Encrypt(Bytes("a record of some length, more than a block")).bytes;

  EXPECT_NE(des.Decrypt({}).error.find("empty"), std::string::npos);
  const std::vector<uint8_t> cut(cipher.begin(), cipher.end() - 3);
  EXPECT_NE(des.Decrypt(cut).error.find("not a whole number"), std::string::npos);
  std::vector<uint8_t> last_block_changed = cipher;
  last_block_changed.back() ^= 0x5a;
  EXPECT_NE(des.Decrypt(last_block_changed).error.find("bad padding"), std::string::npos);
  // Another key: the padding check catches it (a 1-in-256 chance aside, and
  // not for this text and these keys).
  const progress::DesEncryption other("Pond.Maze.KR@1988");
  EXPECT_FALSE(other.Decrypt(cipher).ok);
}

}  // namespace
