// The chosen tenant, "init.ini" section "companyinfo": the one place that reads and writes it.
// The tenant window stores a confirmed tenant here and hands the same value to the login
// window; start-up and the login window read it back at the next start.
#pragma once

#include <string>

namespace lobby {

struct ChosenTenant {
  std::u16string domain, name, logo;
};

// Present only when the file exists and names a domain: a file without one counts as missing.
bool ReadChosenTenant(ChosenTenant& out);
bool HasChosenTenant();
// Replaces "init.ini" with exactly these three keys, in one atomic step.
[[nodiscard]] bool WriteChosenTenant(const ChosenTenant& tenant);
// The company information's branding ("color", "logo", "name") into the stored tenant, in one
// atomic step; false (file untouched) when it cannot be written or no tenant is stored.
[[nodiscard]] bool StoreTenantBranding(const std::u16string& color, const std::u16string& logo,
                                       const std::u16string& name);

}  // namespace lobby
