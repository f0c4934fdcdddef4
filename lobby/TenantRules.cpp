/*
 * Turns typed text into a host name, and a host name into an environment, service URLs and picture
 * file names. The usual path is NormalizeDomain, then IsValidHostName, then ChooseEnvironment,
 * whose result selects the host and app id from the build settings. The functions keep no state:
 * results depend on the arguments alone, so both windows get the same answer for the same domain.
 */
#include "lobby/TenantRules.h"

#include "app/BuildSettings.h"
#include "app/HostName.h"
#include "app/TextUtil.h"

namespace lobby {

namespace {

// The blanks of the C library's iswspace in a UTF-8 locale.
bool IsBlank(char16_t c) {
  // The no-break spaces 0x00A0, 0x2007 and 0x202F are left out, which is why the 0x2000 range is
  // split in two.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
         (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

void RemoveAll(std::u16string& text, std::u16string_view what) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what)) text.erase(at, what.size());
}

// Host names are case-insensitive: ASCII letters are compared in lower case.
std::u16string AsciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

// An empty suffix would be found in every text, so it is rejected first. A match at position 0
// does not count either, because no tenant name would stand before the suffix.
bool ContainsAfterStart(std::u16string_view domain, const std::string& suffix) {
  if (suffix.empty()) return false;
  const size_t at = AsciiLower(domain).find(AsciiLower(Utf8ToWide(suffix)));
  return at != std::u16string_view::npos && at > 0;
}

}  // namespace

std::u16string NormalizeDomain(std::u16string_view text, std::u16string_view productionSuffix) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::u16string domain(text.substr(begin, end - begin));
  RemoveAll(domain, u"http://");
  RemoveAll(domain, u"https://");
  const size_t firstKept = domain.find_first_not_of(u'/');
  // A text of slashes alone is erased completely. The result then stays empty, because the suffix
  // is added only to a non-empty text.
  domain.erase(0, firstKept == std::u16string::npos ? domain.size() : firstKept);
  const size_t slash = domain.find(u'/');
  if (slash != std::u16string::npos && slash > 0) domain.resize(slash);
  if (!domain.empty() && domain.find(u'.') == std::u16string::npos) domain += productionSuffix;
  // One spelling per host, so that "Demo.Olvex.Example" is the remembered "demo.olvex.example".
  return AsciiLower(domain);
}

bool IsValidHostName(std::u16string_view domain) { return IsHostName(domain); }
bool IsValidHostName(std::string_view domain) { return IsHostName(domain); }

std::optional<Environment> ChooseEnvironment(std::u16string_view domain, const BuildSettings& s) {
  if (ContainsAfterStart(domain, s.suffixTest)) return Environment::kTest;
  if (ContainsAfterStart(domain, s.suffixSecond)) return Environment::kSecond;
  if (ContainsAfterStart(domain, s.suffixProduction)) return Environment::kProduction;
  return std::nullopt;
}

// The reference points into the settings object and is valid only as long as that object lives.
const std::string& HostOf(Environment env, const BuildSettings& s) {
  switch (env) {
    case Environment::kTest: return s.hostTest;
    case Environment::kSecond: return s.hostSecond;
    case Environment::kProduction: break;
  }
  return s.hostProduction;
}

uint32_t ImAppIdOf(Environment env, const BuildSettings& s) {
  switch (env) {
    case Environment::kTest: return s.imAppIdTest;
    case Environment::kSecond: return s.imAppIdSecond;
    case Environment::kProduction: break;
  }
  return s.imAppIdProduction;
}

std::string CompanyUrlEndpoint(Environment env, const BuildSettings& s) {
  return "https://" + HostOf(env, s) + "/kpr/ov-user-api-ntk/company/url/";
}

ServiceUrls ServiceUrlsOf(Environment env, const BuildSettings& s) {
  const std::string root = "https://" + HostOf(env, s) + "/";
  ServiceUrls u;
  u.userApi = root + "ov-user/";
  u.cmsApi = root + "ov-cms/";
  u.businessApi = root + "ov-business/";
  u.businessGatewayApi = root + "kpr/ov-business-api/";
  u.clientGatewayApi = root + "kpr/ov-client-api-ntk/";
  u.vmsApi = root + "ov-vms/";
  u.thirdApi = root + "ov-thrid/";
  u.actionApi = root + "ov-action/";
  u.apiRoot = root;
  return u;
}

std::u16string TenantLogoFileName(std::string_view domain) {
  if (!IsValidHostName(domain)) return {};
  return Utf8ToWide(domain) + u".png";
}

std::u16string CompanyLogoFileName(std::string_view url) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return u"logo.png";
  const std::string_view name = path.substr(slash + 1);
  // A URL ending in a slash has an empty last part and gets the default name. Refusing a leading
  // dot also rules out "." and "..".
  bool plain = !name.empty() && name.size() <= 128 && name.front() != '.';
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) plain = false;
  }
  return plain ? Utf8ToWide(name) : u"logo.png";
}

}  // namespace lobby
