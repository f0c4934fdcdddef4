// The installer's signature check against tampered files, signatures and key lists. Keys and
// signatures are made here with OpenSSL, as the publisher makes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/InstallerSignature.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

// Writes installer files, signs their bytes with Ed25519 keys generated in the process, and checks
// which verdict VerifyInstallerSignature gives for the open descriptor. Each test gets a fresh
// fixture with three keys, about 3 MiB of data and a good signature over it. The first test runs a
// table through Check, which puts a case's bytes on disk, opens them and passes the descriptor on.
// The second calls the verifier directly, to control the file offset, the name and descriptors
// that cannot be read.
struct Key {
  std::string publicHex;
  std::shared_ptr<EVP_PKEY> pkey;
};

Key MakeKey() {
  EVP_PKEY* raw = nullptr;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                   EVP_PKEY_CTX_free);
  EVP_PKEY_keygen_init(ctx.get());
  EVP_PKEY_keygen(ctx.get(), &raw);
  // The shared_ptr takes over raw, so copies of a Key share one EVP_PKEY and the last copy frees
  // it.
  Key key{{}, std::shared_ptr<EVP_PKEY>(raw, EVP_PKEY_free)};
  unsigned char pub[32];
  size_t len = sizeof(pub);
  EVP_PKEY_get_raw_public_key(raw, pub, &len);
  static const char* kHex = "0123456789abcdef";
  // Two lower-case digits per byte, high half first: 0xAF becomes "af", and the 32 bytes give 64
  // digits.
  for (size_t i = 0; i < len; ++i) {
    key.publicHex += kHex[pub[i] >> 4];
    key.publicHex += kHex[pub[i] & 15];
  }
  return key;
}

std::string Sign(const Key& key, const std::string& data) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The digest argument is null because Ed25519 does its own hashing. For the same reason the data
  // is signed in one EVP_DigestSign call, with no update steps.
  EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.pkey.get());
  std::string sig(64, '\0');
  // len goes in as the room available and comes back as the bytes written. The signature stays raw
  // bytes, unlike the key, which is hex.
  size_t len = sig.size();
  EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                 reinterpret_cast<const unsigned char*>(data.data()), data.size());
  sig.resize(len);
  return sig;
}

std::string Installer() {
  std::string data = "#!/bin/sh\necho test installer\n";
  // Fills the 30-byte script head up to 3145745 bytes, 17 more than a multiple of 1 MiB, so a
  // reader working in 64 KiB blocks meets a short last one.
  for (int i = 0; data.size() < 3 * 1024 * 1024 + 17; ++i) data += static_cast<char>(i * 131 + 7);
  return data;
}

class InstallerSignature : public ::testing::Test {
 protected:
  SignatureVerdict Check(const std::string& fileBytes, const std::string& signature,
                         const std::vector<std::string>& keys) {
    const std::string path = dir_ / "installer.deb";
    olvex::test::WriteFileBytes(path, fileBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a method that returns a
    // value.
    EXPECT_GE(fd, 0);
    const SignatureVerdict v = VerifyInstallerSignature(fd, signature, keys);
    ::close(fd);
    return v;
  }

  olvex::test::TempDir dir_{"signature"};
  // Members are built in the order written here, and good_ reads publisher_ and data_, so it has
  // to stay below both.
  const Key publisher_ = MakeKey();
  const Key second_ = MakeKey();
  const Key foreign_ = MakeKey();
  const std::string data_ = Installer();
  const std::string good_ = Sign(publisher_, data_);
};

TEST_F(InstallerSignature, OnlyTheUntouchedFileSignedByAPublisherKeyPasses) {
  const std::vector<std::string> keys = {publisher_.publicHex};
  auto flipped = [this](size_t at) {
    std::string d = data_;
    d[at] = static_cast<char>(d[at] ^ 0x01);
    return d;
  };
  // The changed signature still has 64 bytes, so it gets past the length check and must fail as
  // kNotVerified, not as kBadSignature.
  std::string badSig = good_;
  badSig[10] = static_cast<char>(badSig[10] ^ 0x80);
  struct Case {
    const char* what;
    std::string file;
    std::string signature;
    std::vector<std::string> keys;
    SignatureVerdict verdict;
  };
  // Wrong lengths and wrong contents get different verdicts. Dropping two digits leaves a key of
  // 62; putting "zz" in their place restores the length but is not hex. One malformed entry
  // condemns the whole list, even when the good key stands beside it.
  const std::vector<Case> cases = {
      {"genuine", data_, good_, keys, SignatureVerdict::kValid},
      {"second publisher key signs", data_, Sign(second_, data_), {publisher_.publicHex, second_.publicHex},
       SignatureVerdict::kValid},
      {"upper-case hex key", data_, good_, {[&] {
         std::string k = publisher_.publicHex;
         for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return k;
       }()}, SignatureVerdict::kValid},
      {"first byte flipped", flipped(0), good_, keys, SignatureVerdict::kNotVerified},
      {"middle byte flipped", flipped(data_.size() / 2), good_, keys, SignatureVerdict::kNotVerified},
      {"last byte flipped", flipped(data_.size() - 1), good_, keys, SignatureVerdict::kNotVerified},
      {"truncated", data_.substr(0, data_.size() - 1), good_, keys, SignatureVerdict::kNotVerified},
      {"empty file", "", good_, keys, SignatureVerdict::kNotVerified},
      {"appended byte", data_ + "x", good_, keys, SignatureVerdict::kNotVerified},
      {"signature one byte short", data_, good_.substr(0, 63), keys, SignatureVerdict::kBadSignature},
      {"signature one byte long", data_, good_ + '\0', keys, SignatureVerdict::kBadSignature},
      {"no signature", data_, "", keys, SignatureVerdict::kBadSignature},
      {"signature bit flipped", data_, badSig, keys, SignatureVerdict::kNotVerified},
      {"valid signature by a foreign key", data_, Sign(foreign_, data_), keys, SignatureVerdict::kNotVerified},
      {"signature of another file", data_, Sign(publisher_, data_ + "other"), keys, SignatureVerdict::kNotVerified},
      {"no publisher key", data_, good_, {}, SignatureVerdict::kNoKeys},
      {"key too short", data_, good_, {publisher_.publicHex.substr(2)}, SignatureVerdict::kBadKeyList},
      {"key not hex", data_, good_, {"zz" + publisher_.publicHex.substr(2)}, SignatureVerdict::kBadKeyList},
      {"malformed entry beside the good key", data_, good_, {publisher_.publicHex, "abc"}, SignatureVerdict::kBadKeyList},
      {"the foreign key's owner lists only itself", data_, good_, {foreign_.publicHex}, SignatureVerdict::kNotVerified},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.file, c.signature, c.keys), c.verdict) << c.what;
  }
}

TEST_F(InstallerSignature, ReadsTheDescriptorFromItsStartNotTheNameNorTheOffset) {
  const std::string path = dir_ / "installer.deb";
  olvex::test::WriteFileBytes(path, data_);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 100, SEEK_SET), 100);
  // The name now holds other bytes; the open file is still the one that was signed.
  ASSERT_EQ(::rename((dir_ / "installer.deb").c_str(), (dir_ / "old.deb").c_str()), 0);
  // This creates a new file under the old name, while fd still refers to the renamed one. A
  // verifier that reopened the path would read "swapped" and fail, as would one that began at
  // offset 100.
  olvex::test::WriteFileBytes(path, "swapped");
  EXPECT_EQ(VerifyInstallerSignature(fd, good_, {publisher_.publicHex}), SignatureVerdict::kValid);
  ::close(fd);
  EXPECT_EQ(VerifyInstallerSignature(-1, good_, {publisher_.publicHex}), SignatureVerdict::kUnreadable);
  // A directory opens without error but cannot be read as a file, so the failure appears at the
  // first read and not at the open.
  const int folder = ::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(VerifyInstallerSignature(folder, good_, {publisher_.publicHex}), SignatureVerdict::kUnreadable);
  ::close(folder);
}

}  // namespace
