/*
 * Checks, mostly by tables, the rules that turn typed text into a host name, accept or refuse it,
 * choose an environment by its suffix, and build service addresses and picture file names.
 * Settings supplies the hosts, suffixes and ids, different for each environment so that a mix-up
 * shows. The table loops print the input with a failure, which tells the rows apart.
 */
#include "lobby/TenantRules.h"

#include <gtest/gtest.h>

#include "app/BuildSettings.h"
#include "app/TextUtil.h"
#include "net/HttpRequst.h"

namespace lobby {
namespace {

// The second and test suffixes both end in the production suffix, so a plain search for that one
// matches their domains too: in a.test.olvex.example it is found at index 6. The more specific
// suffixes therefore have to win over production.
BuildSettings Settings() {
  BuildSettings s;
  s.hostProduction = "prod.example:1";
  s.hostSecond = "second.example:2";
  s.hostTest = "test.example:3";
  s.suffixProduction = ".olvex.example";
  s.suffixSecond = ".second.olvex.example";
  s.suffixTest = ".test.olvex.example";
  s.imAppIdProduction = 11;
  s.imAppIdSecond = 22;
  s.imAppIdTest = 33;
  return s;
}

TEST(TenantRules, NormalizeDomainTable) {
  const std::u16string prod = u".olvex.example";
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"  https://school.olvex.example/#/login?x=1 ", u"school.olvex.example"},
      {u"http://school.olvex.example", u"school.olvex.example"},
      {u"\u3000school.olvex.example\u3000", u"school.olvex.example"},  // ideographic blank
      {u"\tschool\r\n", u"school.olvex.example"},
      {u"///school", u"school.olvex.example"},
      {u"school", u"school.olvex.example"},
      {u"HTTPS://school", u"https:.olvex.example"},  // removal is case-sensitive, then lower case
      {u"Demo.Olvex.Example", u"demo.olvex.example"},  // host names are case-insensitive
      {u"a.b/c/d", u"a.b"},
      {u"   ", u""},
      {u"https://", u""},
      {u"/", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDomain(c.in, prod), c.out) << WideToUtf8(c.in);
}

// The tenant window's rule is the request layer's: a domain the window lets through is one the
// request layer sends, and the other way round.
TEST(TenantRules, HostNamesAreWhatTheRequestLayerSends) {
  const struct {
    std::string domain;
    bool ok;
  } cases[] = {
      {"school.olvex.example", true},
      {"Demo.Olvex.Example", true},
      {"localhost:18443", true},
      {"demo.olvex.example:8443", true},
      {"a_b.olvex.example", false},
      {"https:.olvex.example", false},
      {"a:b:1", false},
      {"a:", false},
      {"a:123456", false},
      {"", false},
      {"a\r\nX-Evil: 1.olvex.example", false},
      {"a b.olvex.example", false},
      {"a/b", false},
      {"..", false},
      {"学校.olvex.example", false},
      {"a?b.olvex.example", false},
      {"a@b.olvex.example", false},
      {std::string(253, 'a'), true},
      {std::string(254, 'a'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidHostName(std::string_view(c.domain)), c.ok) << c.domain;
    // The explicit view types choose between the narrow and wide overloads, which must agree. The
    // converted string lives until the end of the statement, long enough for the call.
    EXPECT_EQ(IsValidHostName(std::u16string_view(Utf8ToWide(c.domain))), c.ok) << c.domain;
    EXPECT_EQ(IsValidRemoteHost(c.domain), c.ok) << c.domain;
  }
}

TEST(TenantRules, EnvironmentChoiceTable) {
  const BuildSettings s = Settings();
  using E = Environment;
  // A suffix counts only with something before it, and no match gives nullopt rather than a
  // default environment.
  const struct {
    std::u16string domain;
    std::optional<E> env;
  } cases[] = {
      {u"a.olvex.example", E::kProduction},
      {u"a.second.olvex.example", E::kSecond},
      {u"a.test.olvex.example", E::kTest},
      {u"a.test.olvex.example.cn", E::kTest},            // need not be at the end
      {u"a.second.olvex.example.test.olvex.example", E::kTest},  // both: test wins
      {u".olvex.example", std::nullopt},                 // suffix at index 0 only
      {u".test.olvex.example", E::kProduction},          // production suffix at index 5
      {u"a.other.example", std::nullopt},
      {u"A.OLVEX.EXAMPLE", E::kProduction},              // host names ignore case
      {u"a.Test.Olvex.Example", E::kTest},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseEnvironment(c.domain, s), c.env) << WideToUtf8(c.domain);
}

TEST(TenantRules, EndpointsAndBaseUrlsFollowTheEnvironmentHost) {
  const BuildSettings s = Settings();
  EXPECT_EQ(CompanyUrlEndpoint(Environment::kTest, s), "https://test.example:3/kpr/ov-user-api-ntk/company/url/");
  EXPECT_EQ(CompanyUrlEndpoint(Environment::kProduction, s), "https://prod.example:1/kpr/ov-user-api-ntk/company/url/");
  EXPECT_EQ(ImAppIdOf(Environment::kSecond, s), 22u);
  const ServiceUrls u = ServiceUrlsOf(Environment::kSecond, s);
  EXPECT_EQ(u.userApi, "https://second.example:2/ov-user/");
  EXPECT_EQ(u.cmsApi, "https://second.example:2/ov-cms/");
  EXPECT_EQ(u.businessApi, "https://second.example:2/ov-business/");
  EXPECT_EQ(u.businessGatewayApi, "https://second.example:2/kpr/ov-business-api/");
  EXPECT_EQ(u.clientGatewayApi, "https://second.example:2/kpr/ov-client-api-ntk/");
  EXPECT_EQ(u.vmsApi, "https://second.example:2/ov-vms/");
  EXPECT_EQ(u.thirdApi, "https://second.example:2/ov-thrid/");
  EXPECT_EQ(u.actionApi, "https://second.example:2/ov-action/");
  EXPECT_EQ(u.apiRoot, "https://second.example:2/");
}

TEST(TenantRules, PictureFileNamesStayInsideTheFolder) {
  EXPECT_EQ(TenantLogoFileName("school.olvex.example"), u"school.olvex.example.png");
  // A domain that is no valid host name gives an empty name, so callers must check for it before
  // joining it to a folder.
  EXPECT_EQ(TenantLogoFileName("../../etc/x"), u"");
  EXPECT_EQ(TenantLogoFileName(".."), u"");
  // The name is the last part of the path, once the query and fragment are cut off:
  // brand.png?v=2#top gives brand.png. An empty part, a leading dot, a percent sign or a blank
  // falls back to logo.png, as does text without a slash. %2e%2e%2f is an encoded ../ and is
  // refused as it stands, without being decoded into a name.
  const struct {
    std::string url;
    std::u16string name;
  } cases[] = {
      {"https://cdn.example/a/b/brand.png", u"brand.png"},
      {"https://cdn.example/a/brand.png?v=2#top", u"brand.png"},
      {"https://cdn.example/a/", u"logo.png"},
      {"https://cdn.example/a/..", u"logo.png"},
      {"https://cdn.example/a/.hidden", u"logo.png"},
      {"https://cdn.example/a/%2e%2e%2fx", u"logo.png"},
      {"https://cdn.example/a/b c.png", u"logo.png"},
      {"nologo", u"logo.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompanyLogoFileName(c.url), c.name) << c.url;
}

}  // namespace
}  // namespace lobby
