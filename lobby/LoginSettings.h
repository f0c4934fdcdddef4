// The login window's settings, "appconfig.ini" section "setting": the phone number, whether
// the password is remembered ("save.pwd") and the remembered password (a PasswordVault blob).
// Each writer changes what belongs together in one atomic write and says whether it worked:
// a failed write leaves the file as it was.
#pragma once

#include <optional>
#include <string>

namespace lobby {

struct StoredLogin {
  std::u16string phone;
  bool remember = false;     // "save.pwd" reads 1
  std::string passwordBlob;  // empty when none is stored
};

// What the file holds; nullopt when there is no "appconfig.ini".
std::optional<StoredLogin> ReadStoredLogin();

// "phone.number".
[[nodiscard]] bool StorePhone(const std::u16string& phone);
// "save.pwd"; unticking also forgets the stored password, in the same write.
[[nodiscard]] bool StoreRememberChoice(bool remember);
// "password" (empty: forget it).
[[nodiscard]] bool StorePasswordBlob(const std::string& blob);

}  // namespace lobby
