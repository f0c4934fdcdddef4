// Tenant domains: normalising what the user typed, choosing the back-end environment, the
// service base URLs of an environment, and the file names of the pictures kept per tenant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct BuildSettings;

namespace lobby {

enum class Environment { kProduction, kSecond, kTest };

// Blanks around the text, every "http://" and "https://", leading slashes and anything from
// the first later slash are removed; a text without a dot gets the production suffix; ASCII
// letters end in lower case (host names are case-insensitive).
std::u16string NormalizeDomain(std::u16string_view text, std::u16string_view productionSuffix);

// A tenant host as it may travel in a URL, a header and a file name: the program's one host
// rule (app/HostName.h), the same that the request layer applies before sending.
bool IsValidHostName(std::u16string_view domain);
bool IsValidHostName(std::string_view domain);

// The environment whose suffix occurs in the domain after its first character (ASCII case
// ignored), tested in the
// order test, second, production (the test suffix ends with the production suffix). Both the
// tenant window and the login window use this rule, so they agree on every domain.
std::optional<Environment> ChooseEnvironment(std::u16string_view domain, const BuildSettings& settings);

const std::string& HostOf(Environment env, const BuildSettings& settings);
uint32_t ImAppIdOf(Environment env, const BuildSettings& settings);

// "https://" + host + "/kpr/ov-user-api-ntk/company/url/": the tenant check's endpoint.
std::string CompanyUrlEndpoint(Environment env, const BuildSettings& settings);

struct ServiceUrls {
  std::string userApi, cmsApi, businessApi, businessGatewayApi, clientGatewayApi, vmsApi, thirdApi,
      actionApi, apiRoot;
};
ServiceUrls ServiceUrlsOf(Environment env, const BuildSettings& settings);

// Name of a tenant's cached logo in the picture folder: the domain + ".png" when it is a valid
// host name (which never holds "/" or ".." alone), else empty (no cache, no download).
std::u16string TenantLogoFileName(std::string_view domain);

// Name of the company logo file: the URL's last path part when it is a plain file name
// (letters, digits, "-", "_", "." and not starting with "."), else "logo.png". A query or
// fragment is cut off first.
std::u16string CompanyLogoFileName(std::string_view url);

}  // namespace lobby
