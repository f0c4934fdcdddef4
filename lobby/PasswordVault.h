// The remembered password: encrypted with AES-256-GCM under a random key of the current user
// that lives in the Secret Service (the desktop keyring), stored as a Base64 blob. Without a
// reachable keyring nothing is remembered: the password is never written in the clear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lobby {

// Where the per-user key is kept (hex text of 32 random bytes).
class IKeyStore {
 public:
  virtual ~IKeyStore() = default;
  // The stored key; nullopt when there is none or the store cannot be reached.
  virtual std::optional<std::string> Lookup() = 0;
  virtual bool Store(const std::string& key) = 0;
};

// The Secret Service through libsecret (loaded at the first call), default collection.
class SecretServiceKeyStore : public IKeyStore {
 public:
  std::optional<std::string> Lookup() override;
  bool Store(const std::string& key) override;
  // Removes the key (tests, and a user who wants nothing left behind).
  bool Clear();
};

IKeyStore& DefaultKeyStore();
// Test seam: DefaultKeyStore returns `store` (null: the Secret Service again). UI thread only.
void SetKeyStoreForTesting(IKeyStore* store);

class PasswordVault {
 public:
  explicit PasswordVault(IKeyStore& store) : m_store(store) {}

  // The blob for "appconfig.ini", making the key on first use; empty when the key store is
  // not available (the caller then stores nothing).
  std::string Protect(std::u16string_view password);
  // The password, or empty for an empty, damaged or foreign blob or a missing key.
  std::u16string Unprotect(std::string_view blob);

 private:
  IKeyStore& m_store;
};

}  // namespace lobby
