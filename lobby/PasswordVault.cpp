/*
 * Encrypts the remembered password with AES-256-GCM and decrypts it again, keeping the key in the
 * desktop keyring instead of beside the text. Protect gets the key from an IKeyStore, or makes and
 * stores one, and returns Base64 of a format byte, nonce, ciphertext and tag; Unprotect takes the
 * same layout apart. SecretServiceKeyStore is the usual store and calls libsecret through function
 * pointers. A failure in either direction yields an empty string, which is also the result for an
 * empty password.
 */
#include "lobby/PasswordVault.h"

#include <dlfcn.h>
#include <libsecret/secret.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Log.h"
#include "app/TextUtil.h"

namespace lobby {

namespace {

// First byte of the blob, checked by Unprotect. A change to the layout or cipher needs a new
// number, or old texts would be read by the wrong rules.
constexpr uint8_t kFormat = 1;
constexpr size_t kKeyBytes = 32;
// This is OpenSSL's default nonce length for GCM, which is why neither direction sets one.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// Binds a blob to its use: a blob of another purpose does not decrypt here.
constexpr std::string_view kAad = "olvex_interact appconfig.ini setting/password";

const SecretSchema* Schema() {
  // Static because its address is handed out. The schema name and the purpose attribute are what
  // the key is found by, so changing either leaves a stored key behind unfound.
  static const SecretSchema schema = {
      "org.olvex.interact.PasswordKey",
      SECRET_SCHEMA_NONE,
      {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}
constexpr const char* kPurpose = "remembered-password";

std::optional<std::vector<uint8_t>> FromHex(std::string_view hex) {
  // Only a full key passes: 64 digits, lower case as ToHex writes them. Anything else counts as no
  // key.
  if (hex.size() != kKeyBytes * 2) return std::nullopt;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (size_t j = 0; j < 2; ++j) {
      const char c = hex[i + j];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else return std::nullopt;
      // The first digit ends up as the high half: "1f" gives 1 * 16 + 15 = 31.
      v = v * 16 + d;
    }
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

std::string ToHex(const uint8_t* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '/' || c == '=';
    if (!ok) return std::nullopt;
  }
  std::vector<uint8_t> out(text.size() / 4 * 3);
  // EVP_DecodeBlock counts padding as decoded zero bytes, so these are cut off afterwards: "QQ=="
  // returns 3, has a pad of 2 and leaves 1 byte.
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t pad = 0;
  if (text.back() == '=') ++pad;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// libsecret is loaded at its first use (on the keyring's worker), not with the program: it
// brings GIO, GObject and their libraries, a few milliseconds of loading that the start-up
// does not need. Not found, the keyring counts as unreachable.
struct SecretLibrary {
  decltype(&secret_password_lookup_sync) lookup = nullptr;
  decltype(&secret_password_store_sync) store = nullptr;
  decltype(&secret_password_clear_sync) clear = nullptr;
  decltype(&secret_password_free) free = nullptr;
};

const SecretLibrary* Secret() {
  // Runs once, and its outcome is remembered: after a failed load the keyring stays unreachable
  // until the program is started again.
  static const SecretLibrary* const library = []() -> const SecretLibrary* {
    void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);  // kept for the whole run
    static SecretLibrary l;
    if (handle != nullptr) {
      l.lookup = reinterpret_cast<decltype(l.lookup)>(dlsym(handle, "secret_password_lookup_sync"));
      l.store = reinterpret_cast<decltype(l.store)>(dlsym(handle, "secret_password_store_sync"));
      l.clear = reinterpret_cast<decltype(l.clear)>(dlsym(handle, "secret_password_clear_sync"));
      l.free = reinterpret_cast<decltype(l.free)>(dlsym(handle, "secret_password_free"));
    }
    // All four or none, so the callers need to check only the table and not each pointer.
    if (l.lookup == nullptr || l.store == nullptr || l.clear == nullptr || l.free == nullptr) {
      WriteLog(kLogModule, "StartWnd", __LINE__, 2, "PasswordVault: libsecret could not be loaded: %s",
               handle == nullptr ? dlerror() : "a function is missing");
      return nullptr;
    }
    return &l;
  }();
  return library;
}

}  // namespace

std::optional<std::string> SecretServiceKeyStore::Lookup() {
  const SecretLibrary* secret = Secret();
  if (secret == nullptr) return std::nullopt;
  GError* error = nullptr;
  // The attribute list is variadic and must end with a null pointer.
  gchar* value = secret->lookup(Schema(), nullptr, &error, "purpose", kPurpose, nullptr);
  if (error != nullptr) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "PasswordVault: keyring lookup failed: %s", error->message);
    g_error_free(error);
    return std::nullopt;
  }
  // No error and no value means that no key has been stored yet.
  if (value == nullptr) return std::nullopt;
  // Copied first, since the value belongs to libsecret and has to be released by its own function.
  std::string key(value);
  secret->free(value);
  return key;
}

bool SecretServiceKeyStore::Store(const std::string& key) {
  const SecretLibrary* secret = Secret();
  if (secret == nullptr) return false;
  GError* error = nullptr;
  const gboolean ok = secret->store(Schema(), SECRET_COLLECTION_DEFAULT, "olvex_interact password key", key.c_str(),
                                    nullptr, &error, "purpose", kPurpose, nullptr);
  if (error != nullptr) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "PasswordVault: keyring store failed: %s", error->message);
    g_error_free(error);
    return false;
  }
  return ok != FALSE;
}

bool SecretServiceKeyStore::Clear() {
  const SecretLibrary* secret = Secret();
  if (secret == nullptr) return false;
  GError* error = nullptr;
  // The return value is left aside: it tells whether something was removed, while Clear also
  // counts an already empty keyring as success.
  secret->clear(Schema(), nullptr, &error, "purpose", kPurpose, nullptr);
  if (error != nullptr) {
    g_error_free(error);
    return false;
  }
  return true;
}

namespace {
IKeyStore* g_testStore = nullptr;
}  // namespace

IKeyStore& DefaultKeyStore() {
  static SecretServiceKeyStore store;
  // The test store wins while one is set; null brings back the real one. It is not owned and must
  // outlive its use.
  return g_testStore != nullptr ? *g_testStore : store;
}

void SetKeyStoreForTesting(IKeyStore* store) { g_testStore = store; }

std::string PasswordVault::Protect(std::u16string_view password) {
  if (password.empty()) return {};
  std::optional<std::vector<uint8_t>> key;
  if (auto stored = m_store.Lookup()) key = FromHex(*stored);
  // Reached when nothing is stored or the stored value is no valid key. The fresh key replaces it,
  // so a text encrypted with an earlier key no longer decrypts.
  if (!key) {
    std::vector<uint8_t> fresh(kKeyBytes);
    if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) return {};
    std::string hex = ToHex(fresh.data(), fresh.size());
    const bool stored = m_store.Store(hex);
    OPENSSL_cleanse(hex.data(), hex.size());
    // Without a stored key the text could never be decrypted, so none is produced.
    if (!stored) return {};
    key = std::move(fresh);
  }

  std::string plain = WideToUtf8(password);
  // Sized exactly, as the pointers below write straight into it: an 8-byte password makes 1 + 12 +
  // 8 + 16 = 37 bytes.
  std::vector<uint8_t> blob(1 + kNonceBytes + plain.size() + kTagBytes);
  blob[0] = kFormat;
  uint8_t* nonce = blob.data() + 1;
  uint8_t* cipher = nonce + kNonceBytes;
  uint8_t* tag = cipher + plain.size();
  // Drawn anew on each call because the key stays the same, and GCM loses its protection when a
  // nonce repeats under one key.
  bool ok = RAND_bytes(nonce, kNonceBytes) == 1;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  ok = ok && ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1;
  // A null output marks this as additional data: it is authenticated but not stored, so Unprotect
  // has to pass the identical text. It must come before the password.
  ok = ok && EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad.data()),
                               static_cast<int>(kAad.size())) == 1;
  ok = ok && EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                               static_cast<int>(plain.size())) == 1;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) == 1;
  // The tag exists only after the final step.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
  // Wiped on success and failure alike, which is why the steps above collect into ok instead of
  // returning early.
  OPENSSL_cleanse(key->data(), key->size());
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!ok) return {};
  return Base64Encode(blob.data(), blob.size());
}

std::u16string PasswordVault::Unprotect(std::string_view text) {
  auto blob = Base64Decode(text);
  // The length check comes before the format byte is read and guarantees that cipherLen below
  // cannot wrap: 29 bytes is the least, with an empty ciphertext.
  if (!blob || blob->size() < 1 + kNonceBytes + kTagBytes || (*blob)[0] != kFormat) return {};
  auto stored = m_store.Lookup();
  if (!stored) return {};
  auto key = FromHex(*stored);
  if (!key) return {};

  const uint8_t* nonce = blob->data() + 1;
  const uint8_t* cipher = nonce + kNonceBytes;
  const size_t cipherLen = blob->size() - 1 - kNonceBytes - kTagBytes;
  std::vector<uint8_t> tag(cipher + cipherLen, cipher + cipherLen + kTagBytes);
  std::string plain(cipherLen, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1;
  ok = ok && EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad.data()),
                               static_cast<int>(kAad.size())) == 1;
  ok = ok && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                               static_cast<int>(cipherLen)) == 1;
  // The expected tag has to be set before the final step, which compares it.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1;
  // The tag check: a changed blob or another user's key fails here.
  ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
  OPENSSL_cleanse(key->data(), key->size());
  // Before the tag check the decrypted bytes are unverified, so they are converted only when ok
  // held to the end.
  std::u16string result = ok ? Utf8ToWide(plain) : std::u16string();
  OPENSSL_cleanse(plain.data(), plain.size());
  return result;
}

}  // namespace lobby
