/*
 * Checks the MD5 class against known digests and against itself. The helper runs the required
 * order of Update, Final and HexDigest on a fresh object, while the tests of split input and of
 * the state around Final drive the object directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/Md5.h"

namespace {

std::string Digest(const std::string& text) {
  CMd5 md5;
  md5.Update(text);
  md5.Final();
  return md5.HexDigest();
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Digest(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecewiseUpdatesEqualOneUpdateAcrossBlockBoundaries) {
  std::string text(200, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  CMd5 md5;
  md5.Update(text.data(), 1);
  // The pieces end at bytes 1, 63, 65 and 200. The buffer thus stands one byte short of a 64-byte
  // block, then crosses it, and the last piece crosses 128 and 192 in a single call.
  md5.Update(text.data() + 1, 62);
  md5.Update(text.data() + 63, 2);
  md5.Update(text.data() + 65, text.size() - 65);
  md5.Final();
  EXPECT_EQ(md5.HexDigest(), Digest(text));
}

TEST(Md5, DigestOnlyAfterFinalAndFinalIsIdempotent) {
  CMd5 md5;
  md5.Update("abc");
  EXPECT_EQ(md5.HexDigest(), "");
  md5.Final();
  // A second padding would change the digest, so the repeated call must leave it alone.
  md5.Final();
  EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5.ToString(), md5.HexDigest());
}

TEST(Md5, PasswordIsHashedOverItsUtf8Bytes) {
  EXPECT_EQ(Digest("课堂2024"), "d0273a0e5f6673506500c945bdced217");
  EXPECT_EQ(Digest("Olvex#2024"), "cf99e642c2c5a30eae841df74a95c6be");
}

}  // namespace
