/*
 * Tests PasswordVault first over an in-memory key store, then over SecretServiceKeyStore. The
 * vault turns a password into a text blob with a key it gets from the store, and both a refused
 * Protect and a failed Unprotect come back as an empty string. The two keyring tests read
 * OLVEX_KEYRING and each skips unless it finds its own value, so one run executes at most one of
 * them.
 */
#include "lobby/PasswordVault.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lobby {
namespace {

// Counts attempts to store, refused ones included, so a test can tell a reused key from a newly
// made one.
class MemoryKeyStore : public IKeyStore {
 public:
  std::optional<std::string> Lookup() override { return key; }
  bool Store(const std::string& k) override {
    ++stores;
    if (!available) return false;
    key = k;
    return true;
  }
  std::optional<std::string> key;
  bool available = true;
  int stores = 0;
};

std::string Mode() {
  const char* m = std::getenv("OLVEX_KEYRING");
  return m != nullptr ? m : "";
}

TEST(PasswordVault, RoundTripIsEncryptedAndBoundToTheKey) {
  MemoryKeyStore store;
  PasswordVault vault(store);
  const std::u16string password = u"密码Pa55=word";
  const std::string blob = vault.Protect(password);
  ASSERT_FALSE(blob.empty());
  EXPECT_EQ(blob.find("Pa55"), std::string::npos);
  EXPECT_EQ(store.stores, 1);
  EXPECT_EQ(vault.Unprotect(blob), password);
  // A fresh nonce each time, the same key.
  const std::string second = vault.Protect(password);
  EXPECT_NE(second, blob);
  EXPECT_EQ(store.stores, 1);
  EXPECT_EQ(vault.Unprotect(second), password);

  // A changed byte, a cut blob, junk and another user's key all read as "nothing stored".
  std::string changed = blob;
  // Picks B when the middle character is already A, so the blob really changes.
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_TRUE(vault.Unprotect(changed).empty());
  // Base64 writes characters in groups of four, so this cut leaves the grouping as it was.
  EXPECT_TRUE(vault.Unprotect(blob.substr(0, blob.size() - 4)).empty());
  EXPECT_TRUE(vault.Unprotect("not base64 !").empty());
  EXPECT_TRUE(vault.Unprotect("").empty());
  MemoryKeyStore other;
  PasswordVault foreign(other);
  // Gives the other store a key of its own; without it the next check would pass merely for want
  // of a key.
  ASSERT_FALSE(foreign.Protect(u"x").empty());
  EXPECT_TRUE(foreign.Unprotect(blob).empty());
}

TEST(PasswordVault, NothingIsProtectedWithoutAKeyStore) {
  MemoryKeyStore store;
  store.available = false;
  PasswordVault vault(store);
  EXPECT_TRUE(vault.Protect(u"secret").empty());
  EXPECT_TRUE(vault.Protect(u"").empty());
  // Reading never makes a key.
  MemoryKeyStore empty;
  EXPECT_TRUE(PasswordVault(empty).Unprotect("AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA").empty());
  EXPECT_EQ(empty.stores, 0);
}

TEST(PasswordVaultKeyring, KeyLivesInTheSecretService) {
  if (Mode() != "private") GTEST_SKIP() << "runs inside with_keyring.sh";
  SecretServiceKeyStore store;
  // Drops a key left by an earlier run, so the lookup below starts from nothing.
  ASSERT_TRUE(store.Clear());
  EXPECT_FALSE(store.Lookup().has_value());
  const std::string blob = PasswordVault(store).Protect(u"口令123");
  ASSERT_FALSE(blob.empty());
  // Another object (as in the next run) finds the same key.
  SecretServiceKeyStore later;
  ASSERT_TRUE(later.Lookup().has_value());
  EXPECT_EQ(later.Lookup()->size(), 64u);
  EXPECT_EQ(PasswordVault(later).Unprotect(blob), u"口令123");
  // Without the key the blob is worthless.
  ASSERT_TRUE(later.Clear());
  EXPECT_TRUE(PasswordVault(later).Unprotect(blob).empty());
}

TEST(PasswordVaultKeyring, UnreachableKeyringRemembersNothing) {
  if (Mode() != "none") GTEST_SKIP() << "runs with an unreachable session bus";
  SecretServiceKeyStore store;
  EXPECT_FALSE(store.Lookup().has_value());
  EXPECT_TRUE(PasswordVault(store).Protect(u"secret").empty());
}

}  // namespace
}  // namespace lobby
