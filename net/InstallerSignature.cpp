/*
 * Checks the file behind an open descriptor against an Ed25519 signature and a list of hex public
 * keys. VerifyInstallerSignature decodes the key list, tests the signature's length, maps the file
 * and then tries the keys in turn, stopping at the first that verifies. A bad list or signature is
 * thus reported before the file is touched. The mapping, the key and the digest context are owned
 * by objects that release them on whichever path returns.
 */
#include "net/InstallerSignature.h"

#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Either case of hex digit is accepted. Both digits of a pair are tested before they are combined,
// because HexValue answers -1 for other characters; "a3" becomes 10 << 4 | 3 = 163.
std::optional<std::vector<unsigned char>> DecodeKey(const std::string& hex) {
  if (hex.size() != kKeyBytes * 2) return std::nullopt;
  std::vector<unsigned char> out(kKeyBytes);
  for (size_t i = 0; i < kKeyBytes; ++i) {
    const int hi = HexValue(hex[2 * i]);
    const int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return out;
}

struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The whole file, mapped read-only (Ed25519 signs the message itself, not a digest of it).
class MappedFile {
 public:
  // On failure the constructor just leaves ok_ false, so callers must test ok() before using the
  // bytes. The descriptor is borrowed and stays open.
  explicit MappedFile(int fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    size_ = static_cast<size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file counts as readable without a mapping; data()
    // then supplies a non-null pointer to go with size 0.
    if (size_ == 0) {
      ok_ = true;
      return;
    }
    void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return;
    madvise(p, size_, MADV_SEQUENTIAL);
    data_ = static_cast<const unsigned char*>(p);
    ok_ = true;
  }
  ~MappedFile() {
    if (data_ != nullptr) munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool ok() const { return ok_; }
  const unsigned char* data() const { return data_ != nullptr ? data_ : reinterpret_cast<const unsigned char*>(""); }
  size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
};

bool Verifies(const std::vector<unsigned char>& key, const std::string& signature, const MappedFile& file) {
  std::unique_ptr<EVP_PKEY, KeyDeleter> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // 1 means verified, 0 a mismatch and a negative value an error, so a plain truth test would
  // accept errors.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          file.data(), file.size()) == 1;
}

}  // namespace

SignatureVerdict VerifyInstallerSignature(int fd, const std::string& signature,
                                          const std::vector<std::string>& publisherKeysHex) {
  if (publisherKeysHex.empty()) return SignatureVerdict::kNoKeys;
  // The whole list is decoded before a key is tried, so a malformed last entry refuses the list
  // even if the first key would match.
  std::vector<std::vector<unsigned char>> keys;
  for (const std::string& hex : publisherKeysHex) {
    std::optional<std::vector<unsigned char>> key = DecodeKey(hex);
    if (!key) return SignatureVerdict::kBadKeyList;
    keys.push_back(std::move(*key));
  }
  if (signature.size() != kSignatureBytes) return SignatureVerdict::kBadSignature;
  const MappedFile file(fd);
  if (!file.ok()) return SignatureVerdict::kUnreadable;
  for (const auto& key : keys) {
    if (Verifies(key, signature, file)) return SignatureVerdict::kValid;
  }
  return SignatureVerdict::kNotVerified;
}

const char* SignatureVerdictName(SignatureVerdict verdict) {
  switch (verdict) {
    case SignatureVerdict::kValid: return "valid";
    case SignatureVerdict::kNoKeys: return "no publisher key";
    case SignatureVerdict::kBadKeyList: return "malformed publisher key";
    case SignatureVerdict::kBadSignature: return "malformed signature";
    case SignatureVerdict::kUnreadable: return "file unreadable";
    case SignatureVerdict::kNotVerified: return "not signed by the publisher";
  }
  // Reached only with a value outside the enumerators.
  return "?";
}
