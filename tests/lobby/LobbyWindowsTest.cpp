// The tenant window and the login window end to end: made as start-up makes them, on the
// offscreen platform, against the local back end; the user's typing and clicks are real key and
// mouse events to the controls, boxes are answered by the toolkit's seam, the online test by its seam.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"
#include "lobby/PasswordVault.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantHistory.h"
#include "lobby/TenantsWnd.h"
#include "net/Messages.h"
#include "platform/os/Network.h"
#include "platform/os/OpenUrl.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/TabLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/lobby/LobbyTestUtil.h"
#include "tests/support/EventPump.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::LocalBackend;
using olvex::test::SampleData;
using olvex::test::ScriptedReply;

namespace {

// One server for the whole run: the settings of the build are read once per process.
LocalBackend& Backend() { return olvex::test::SharedBackend(); }

constexpr std::uint32_t kFirstWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

using olvex::test::PumpFor;
using olvex::test::PumpUntil;

// The REST exchanges the back end received, as "METHOD path", pictures left out (they run on
// ten workers, so their order is not the program's).
std::vector<std::string> RestCalls() {
  std::vector<std::string> out;
  for (const auto& r : Backend().Requests()) {
    if (r.path.starts_with("/logos/") || r.path.starts_with("/pictures/") || r.path.starts_with("/covers/")) continue;
    out.push_back(r.method + " " + r.path);
  }
  return out;
}

std::optional<olvex::test::ReceivedRequest> LastRequestTo(const std::string& path) {
  std::optional<olvex::test::ReceivedRequest> found;
  for (const auto& r : Backend().Requests())
    if (r.path == path) found = r;
  return found;
}

std::string IniValue(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
  CIniFile ini(file);
  ini.SetSection(section);
  return WideToUtf8(ini.ReadString(key));
}

const std::string kTenantCheck = std::string("GET /kpr/ov-user-api-ntk/company/url/") + SampleData::kTenant;
const std::string kCompanyInfo = "POST /ov-user/config/get";
const std::string kVersionCheck = "POST /kpr/ov-client-api-ntk/version/getNewClientVersion";
const std::string kSendCode = "POST /ov-thrid/sms/sendcode";
const std::string kHasLogin = "POST /ov-user/user/token/exist";
const std::string kPwdLogin = "POST /ov-user/user/login";
const std::string kCodeLogin = "POST /ov-user/user/loginbycode";
const std::string kUserSig = "POST /ov-vms/sig/get/usersig";
const std::string kUserInfo = "GET /ov-user/user/";
const std::string kClassList = "POST /kpr/ov-business-api/video/launch/list";

using Calls = std::vector<std::string>;

class LobbyWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Backend().Reset();
    Backend().ClearRequests();
    olvex::test::SetUpToolkit("skin");
    os::SetOnlineForTesting(true);
  }

  void TearDown() override {
    CloseProgram();
    os::SetOnlineForTesting(std::nullopt);
    // The program's own folder is read-only, as an installed copy's; root may write anyway,
    // so this shows that nothing tried.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.AppDir())) << "nothing is written beside the executable";
  }

  // As start-up: both windows, then the one the user sees.
  void StartProgram() {
    CStartWnd* start = Singleton<CStartWnd>::GetInstance();
    ASSERT_NE(start->Create(0, u"", kFirstWindowStyle), 0u) << WideToUtf8(start->GetSkinError());
    start->CenterWindow();
    CTenantsWnd* tenants = Singleton<CTenantsWnd>::GetInstance();
    ASSERT_NE(tenants->Create(0, u"", kFirstWindowStyle), 0u) << WideToUtf8(tenants->GetSkinError());
    tenants->CenterWindow();
    lobby::ChosenTenant chosen;
    if (!lobby::ReadChosenTenant(chosen)) {
      start->Hide();
    } else {
      tenants->Hide();
      start->LoadTenant();
    }
  }

  // Closes every window the way the user would end the run; the login window takes the
  // queues and the program-wide record with it.
  static void CloseProgram() {
    for (HWND h : {Hwnd<CMeetingListWnd>(), Hwnd<CTenantsWnd>(), Hwnd<CStartWnd>()})
      if (h != 0) DestroyWindow(h);
    PumpUntil([] { return Singleton<CStartWnd>::Peek() == nullptr && Singleton<CTenantsWnd>::Peek() == nullptr; }, 10000);
    // The class list's object may exist without a window (it keeps the logo for later).
    Singleton<CMeetingListWnd>::DestroyInstance();
  }

  template <class W>
  static HWND Hwnd() {
    W* w = Singleton<W>::Peek();
    return w != nullptr ? w->GetHWND() : 0;
  }
  static CStartWnd* Login() { return Singleton<CStartWnd>::Peek(); }
  static CTenantsWnd* Tenants() { return Singleton<CTenantsWnd>::Peek(); }

  template <class T = CControlUI>
  static T* Ctl(WindowImplBase* w, const char16_t* name) {
    T* c = w->FindControlAs<T>(name);
    EXPECT_NE(c, nullptr) << WideToUtf8(name);
    return c;
  }
  // The user's typing and clicks, as real key and mouse events.
  static void Type(WindowImplBase* w, const char16_t* name, const std::u16string& text) {
    auto* c = Ctl<CRichEditUI>(w, name);
    EXPECT_TRUE(c != nullptr && olvex::test::Type(c, text)) << WideToUtf8(name) << " takes no typing";
  }
  static bool Click(WindowImplBase* w, const char16_t* name) {
    return olvex::test::Click(Ctl<CButtonUI>(w, name));
  }
  static std::string Text(WindowImplBase* w, const char16_t* name) {
    CControlUI* c = Ctl(w, name);
    return c != nullptr ? WideToUtf8(c->GetText()) : std::string();
  }
  // Enabled and drawn green, or disabled and drawn grey: the two looks of an action button.
  static void ExpectButton(WindowImplBase* w, const char16_t* name, bool enabled) {
    CControlUI* c = Ctl(w, name);
    if (c == nullptr) return;
    EXPECT_EQ(c->IsEnabled(), enabled) << WideToUtf8(name);
    EXPECT_EQ(c->GetBkColor(), enabled ? 0xff32c27cu : 0xff656565u) << WideToUtf8(name);
  }

  static void ChooseDemoTenant(const std::u16string& logo = u"") {
    ASSERT_TRUE(lobby::WriteChosenTenant({Utf8ToWide(SampleData::kTenant), u"奥维在线课堂", logo}));
  }

  // The login window for the demo tenant, its branding answered.
  void StartLoggedOut() {
    ChooseDemoTenant();
    StartProgram();
    ASSERT_TRUE(PumpUntil([] { return RestCalls().size() >= 2; }));
    ASSERT_TRUE(IsWindowVisible(Hwnd<CStartWnd>()));
    Backend().ClearRequests();
  }

  void TypePasswordLogin(const std::u16string& phone, const std::u16string& password) {
    ASSERT_TRUE(Click(Login(), u"pwd.login.option"));
    Type(Login(), u"phone.number.richedit.2", phone);
    Type(Login(), u"pwd.richedit", password);
  }

  static bool HandedOver() {
    return Hwnd<CMeetingListWnd>() != 0 && IsWindowVisible(Hwnd<CMeetingListWnd>()) && !IsWindowVisible(Hwnd<CStartWnd>());
  }

  lobby_test::ScratchModuleDir m_dir;
  ScopedMessageBoxAnswers m_boxes;
};

// ---------------------------------------------------------------------------------------------
// The tenant window.

TEST_F(LobbyWindows, PickingATenantStoresItAndSetsTheLoginWindowUp) {
  StartProgram();
  ASSERT_TRUE(IsWindowVisible(Hwnd<CTenantsWnd>()));
  EXPECT_FALSE(IsWindowVisible(Hwnd<CStartWnd>()));
  EXPECT_FALSE(Ctl(Tenants(), u"combo.btn")->IsVisible()) << "no history yet";
  ExpectButton(Tenants(), u"confirm.btn", false);

  // Blanks, a scheme and a path go; a bare name gets the production suffix.
  Type(Tenants(), u"domain.richedit", u"  https://demo/#/login ");
  ExpectButton(Tenants(), u"confirm.btn", true);
  ASSERT_TRUE(Click(Tenants(), u"confirm.btn"));
  ExpectButton(Tenants(), u"confirm.btn", false);
  EXPECT_FALSE(Click(Tenants(), u"confirm.btn")) << "one check at a time";

  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Hwnd<CStartWnd>()); }));
  EXPECT_FALSE(IsWindowVisible(Hwnd<CTenantsWnd>()));
  EXPECT_TRUE(Ctl(Tenants(), u"combo.btn")->IsVisible());

  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"domain"), SampleData::kTenant);
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"name"), SampleData::kTenantName);
  EXPECT_EQ(IniValue(u"tenants-cfg.ini", u"sub0", u"url"), SampleData::kTenant);
  EXPECT_EQ(IniValue(u"tenants-cfg.ini", u"sub0", u"name"), SampleData::kTenantName);
  EXPECT_EQ(IniValue(u"tenants-cfg.ini", u"sub0", u"logo"), "https://pictures.olvex.example/logos/demo.png");

  // The login window asks for the branding, then (once per run) for a newer version.
  ASSERT_TRUE(PumpUntil([] { return RestCalls().size() >= 3; }));
  EXPECT_EQ(RestCalls(), (Calls{kTenantCheck, kCompanyInfo, kVersionCheck}));
  const auto check = LastRequestTo(std::string("/kpr/ov-user-api-ntk/company/url/") + SampleData::kTenant);
  ASSERT_TRUE(check);
  EXPECT_EQ(check->Header("Authtype"), "webc");
  EXPECT_EQ(check->Header("Remote-Host"), SampleData::kTenant);
  EXPECT_EQ(LastRequestTo("/ov-user/config/get")->Header("Remote-Host"), SampleData::kTenant);

  // The branding lands in "init.ini" and on the window, the company logo in the picture folder.
  ASSERT_TRUE(PumpUntil([&] { return !IniValue(u"init.ini", u"companyinfo", u"color").empty(); }));
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"color"), "#32c27c");
  EXPECT_EQ(Text(Login(), u"client.name"), SampleData::kTenantName);
  // The stored tenant's logo ("demo.png", named after its URL) and the company information's
  // ("logo.png") are fetched by two of the ten download workers: either may report last.
  const std::u16string logoPath = Utf8ToWide((m_dir.ImageDir() / "logo.png").string());
  const std::u16string storedLogoPath = Utf8ToWide((m_dir.ImageDir() / "demo.png").string());
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(m_dir.ImageDir() / "logo.png"); }));
  ASSERT_TRUE(PumpUntil([&] {
    const std::u16string shown = Ctl(Login(), u"logo.control")->GetBkImage();
    return shown == logoPath || shown == storedLogoPath;
  }));
  CGlobalData* g = Singleton<CGlobalData>::Peek();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(WideToUtf8(g->m_strDomain), SampleData::kTenant);
  EXPECT_EQ(g->m_nRegisterVisible, 1);
  EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(LobbyWindows, UnknownTenantsAndOfflineLeaveEverythingAsItWas) {
  StartProgram();
  CControlUI* error = Ctl(Tenants(), u"error.text");
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->IsVisible());

  // Refused before anything is sent: the production suffix alone.
  Type(Tenants(), u"domain.richedit", u".olvex.example");
  ASSERT_TRUE(Click(Tenants(), u"confirm.btn"));
  EXPECT_TRUE(error->IsVisible());
  Type(Tenants(), u"domain.richedit", u"nosuch");
  EXPECT_FALSE(error->IsVisible()) << "typing hides the error";

  // Offline: the box, nothing queued, the button as it was.
  os::SetOnlineForTesting(false);
  ASSERT_TRUE(Click(Tenants(), u"confirm.btn"));
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kOffline);
  EXPECT_EQ(m_boxes.Calls()[0].caption, lobby::texts::kCaption);
  EXPECT_EQ(m_boxes.Calls()[0].owner, Hwnd<CTenantsWnd>());
  ExpectButton(Tenants(), u"confirm.btn", true);

  // A tenant the back end does not know: the error, the button back, no files.
  os::SetOnlineForTesting(true);
  ASSERT_TRUE(Click(Tenants(), u"confirm.btn"));
  ASSERT_TRUE(PumpUntil([&] { return error->IsVisible(); }));
  ExpectButton(Tenants(), u"confirm.btn", true);
  EXPECT_EQ(RestCalls(), (Calls{"GET /kpr/ov-user-api-ntk/company/url/nosuch.olvex.example"}));
  EXPECT_FALSE(m_dir.Has("init.ini"));
  EXPECT_FALSE(m_dir.Has("tenants-cfg.ini"));
  EXPECT_TRUE(IsWindowVisible(Hwnd<CTenantsWnd>()));
  EXPECT_FALSE(IsWindowVisible(Hwnd<CStartWnd>()));
}

TEST_F(LobbyWindows, HistoryPopupPicksReconfirmsAndClears) {
  // Two remembered tenants with a gap between them, and an entry that is no host name.
  m_dir.Write("tenants-cfg.ini",
              "[sub0]\nurl=demo.olvex.example\nname=演示学校\nlogo=https://pictures.olvex.example/logos/demo.png\n"
              "[sub3]\nurl=lab.test.olvex.example\nname=实验学院\nlogo=\n"
              "[sub4]\nurl=bad host/../x\nname=坏\nlogo=\n");
  const std::string historyBefore = m_dir.Read("tenants-cfg.ini");
  StartProgram();
  ASSERT_EQ(Tenants()->m_listTenants.size(), 2u);
  EXPECT_EQ(Text(Tenants(), u"domain.richedit"), "demo.olvex.example");
  ExpectButton(Tenants(), u"confirm.btn", true);
  EXPECT_TRUE(Ctl(Tenants(), u"combo.btn")->IsVisible());

  // The popup: a row per tenant; the logo that is not cached yet is fetched and shown.
  ASSERT_TRUE(Click(Tenants(), u"combo.btn"));
  CTenantsListWin* popup = Tenants()->m_pTenantsListWin;
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(IsWindow(Tenants()->m_hTenantsListWnd));
  EXPECT_NE(Ctl(Tenants(), u"combo.btn")->GetBkImage().find(u"combo_close_icon"), std::u16string::npos);
  CControlUI* demoLogo = Ctl(popup, u"demo.olvex.example.logo");
  ASSERT_NE(demoLogo, nullptr);
  ASSERT_NE(Ctl(popup, u"lab.test.olvex.example.logo"), nullptr);
  EXPECT_EQ(Ctl(popup, u"lab.test.olvex.example.logo")->GetBkImage(), u"file='image\\logo.png'");
  const std::u16string cached = Utf8ToWide((m_dir.ImageDir() / "demo.olvex.example.png").string());
  ASSERT_TRUE(PumpUntil([&] { return demoLogo->GetBkImage() == cached; }));
  EXPECT_TRUE(std::filesystem::exists(m_dir.ImageDir() / "demo.olvex.example.png"));

  // A row click puts its domain into the field; the popup goes and the combo icon turns back.
  CControlUI* labRow = Ctl(popup, u"lab.test.olvex.example.logo")->GetParent()->GetParent();
  ASSERT_NE(labRow, nullptr);
  EXPECT_EQ(labRow->GetUserData(), u"lab.test.olvex.example");
  popup->GetPaintManager().SendNotify(labRow, kNotifyItemClick);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(Tenants()->m_hTenantsListWnd); }));
  EXPECT_EQ(Text(Tenants(), u"domain.richedit"), "lab.test.olvex.example");
  ASSERT_TRUE(PumpUntil([&] { return Ctl(Tenants(), u"combo.btn")->GetBkImage().find(u"combo_open_icon") != std::u16string::npos; }));
  EXPECT_TRUE(RestCalls().empty()) << "a pick alone sends nothing";

  // Confirming a remembered tenant keeps the history file; "init.ini" follows the answer.
  ASSERT_TRUE(Click(Tenants(), u"confirm.btn"));
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Hwnd<CStartWnd>()); }));
  EXPECT_EQ(m_dir.Read("tenants-cfg.ini"), historyBefore);
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"domain"), SampleData::kTestTenant);
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"name"), "奥维实验学院");

  // Back to the tenant window, open the popup again and clear: "init.ini" survives.
  ASSERT_TRUE(Click(Login(), u"switch.tenants.btn"));
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Hwnd<CTenantsWnd>()) && !IsWindowVisible(Hwnd<CStartWnd>()); }));
  ASSERT_TRUE(Click(Tenants(), u"combo.btn"));
  popup = Tenants()->m_pTenantsListWin;
  ASSERT_TRUE(IsWindow(Tenants()->m_hTenantsListWnd));
  ASSERT_TRUE(Click(popup, u"clear.btn"));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(Tenants()->m_hTenantsListWnd) && Tenants()->m_listTenants.empty(); }));
  EXPECT_FALSE(m_dir.Has("tenants-cfg.ini"));
  EXPECT_EQ(Text(Tenants(), u"domain.richedit"), "");
  EXPECT_FALSE(Ctl(Tenants(), u"combo.btn")->IsVisible());
  ExpectButton(Tenants(), u"confirm.btn", false);
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"domain"), SampleData::kTestTenant);
}

// A confirmed tenant that cannot be stored must not hand over a login window set up for the
// tenant chosen before: the tenant window stays and says so.
TEST_F(LobbyWindows, TenantThatCannotBeStoredKeepsTheTenantWindow) {
  ASSERT_TRUE(lobby::WriteChosenTenant({Utf8ToWide(SampleData::kTestTenant), u"实验学院", u""}));
  StartProgram();
  ASSERT_TRUE(PumpUntil([] { return RestCalls().size() >= 2; }));
  ASSERT_TRUE(Click(Login(), u"switch.tenants.btn"));
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Hwnd<CTenantsWnd>()); }));
  Backend().ClearRequests();

  Type(Tenants(), u"domain.richedit", Utf8ToWide(SampleData::kTenant));
  // The replacement file cannot be written: the file system refuses to let it grow (this
  // works for every user, root included) until the window has answered.
  olvex::test::FileSizeLimit limit(16);
  ASSERT_TRUE(limit.active());
  const bool clicked = Click(Tenants(), u"confirm.btn");
  const bool answered = clicked && PumpUntil([&] { return !m_boxes.Calls().empty(); });
  limit.Lift();
  ASSERT_TRUE(clicked);
  ASSERT_TRUE(answered);
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kNoInitFile);
  EXPECT_EQ(m_boxes.Calls()[0].owner, Hwnd<CTenantsWnd>());
  PumpFor(300);
  EXPECT_TRUE(IsWindowVisible(Hwnd<CTenantsWnd>()));
  EXPECT_FALSE(IsWindowVisible(Hwnd<CStartWnd>()));
  EXPECT_EQ(RestCalls(), (Calls{kTenantCheck})) << "no branding asked for the old tenant";
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"domain"), SampleData::kTestTenant);
  ExpectButton(Tenants(), u"confirm.btn", true);
}

// A logo fetched once is taken from the picture folder when the popup opens again, also for a
// domain that the download has to store under a changed file name (the colon of a port).
TEST_F(LobbyWindows, PopupFetchesEachTenantLogoOnce) {
  m_dir.Write("tenants-cfg.ini",
              "[sub0]\nurl=demo.olvex.example:8443\nname=演示学校\nlogo=https://pictures.olvex.example/logos/demo.png\n");
  StartProgram();
  ASSERT_EQ(Tenants()->m_listTenants.size(), 1u);
  const auto logoFetches = [] {
    size_t n = 0;
    for (const auto& r : Backend().Requests()) n += r.path.ends_with("/logos/demo.png") ? 1 : 0;
    return n;
  };
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(Click(Tenants(), u"combo.btn"));
    ASSERT_TRUE(IsWindow(Tenants()->m_hTenantsListWnd));
    CControlUI* logo = Ctl(Tenants()->m_pTenantsListWin, u"demo.olvex.example:8443.logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return logo->GetBkImage().find(u"/image/demo.olvex.example") != std::u16string::npos; }));
    PumpFor(300);
    EXPECT_EQ(logoFetches(), 1u);
    DestroyWindow(Tenants()->m_hTenantsListWnd);
    ASSERT_TRUE(PumpUntil([] { return !IsWindow(Tenants()->m_hTenantsListWnd); }));
  }
}

// ---------------------------------------------------------------------------------------------
// The login window.

TEST_F(LobbyWindows, PasswordLoginRunsTheChainAndHandsOverToTheClassList) {
  StartLoggedOut();
  EXPECT_FALSE(IsWindowVisible(Hwnd<CTenantsWnd>()));
  ExpectButton(Login(), u"login.btn", false);
  TypePasswordLogin(u"138abc", u"x");
  EXPECT_EQ(Text(Login(), u"phone.number.richedit.2"), "138") << "only the leading digits stay";
  ExpectButton(Login(), u"login.btn", false);
  TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
  EXPECT_EQ(Ctl<CTabLayoutUI>(Login(), u"verification.code.and.pwd.tablayout")->GetCurSel(), 1);
  ExpectButton(Login(), u"login.btn", true);

  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ExpectButton(Login(), u"login.btn", false);
  EXPECT_FALSE(Click(Login(), u"login.btn")) << "one login at a time";

  ASSERT_TRUE(PumpUntil(HandedOver));
  ASSERT_TRUE(PumpUntil([] { return RestCalls().size() >= 5; }));
  EXPECT_EQ(RestCalls(), (Calls{kHasLogin, kPwdLogin, kUserSig, kUserInfo, kClassList}));
  EXPECT_EQ(LastRequestTo("/ov-user/user/token/exist")->body, R"({"username":"13800138000"})");
  EXPECT_EQ(LastRequestTo("/ov-user/user/login")->body,
            std::string(R"({"username":"13800138000","password":")") + SampleData::kPasswordMd5 + "\"}");

  const CGlobalData* g = Singleton<CGlobalData>::Peek();
  ASSERT_NE(g, nullptr);
  ASSERT_FALSE(g->m_strToken.empty());
  EXPECT_EQ(LastRequestTo("/ov-vms/sig/get/usersig")->Header("Authorization"), g->m_strToken);
  EXPECT_EQ(g->m_strTokenBase64, Base64Encode(g->m_strToken.data(), g->m_strToken.size()));
  EXPECT_EQ(g->m_strPhone, SampleData::kPhone);
  EXPECT_FALSE(g->m_strUserSig.empty());
  EXPECT_EQ(g->m_strUserId, SampleData::kUserId);
  EXPECT_EQ(WideToUtf8(g->m_strNickName), SampleData::kNickname);
  EXPECT_EQ(g->m_strCompanyId, SampleData::kCompanyId);

  CMeetingListWnd* list = Singleton<CMeetingListWnd>::Peek();
  EXPECT_EQ(Text(list, u"name.text"), SampleData::kNickname);
  EXPECT_EQ(Text(list, u"client.name"), SampleData::kTenantName);
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"phone.number"), SampleData::kPhone);
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"password"), "") << "not ticked: nothing remembered";
  EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(LobbyWindows, SmsCodeLoginWithTheCountdown) {
  StartLoggedOut();
  EXPECT_EQ(Ctl<CTabLayoutUI>(Login(), u"verification.code.and.pwd.tablayout")->GetCurSel(), 0);
  auto* smsBtn = Ctl<CButtonUI>(Login(), u"verification.code.btn");
  ASSERT_NE(smsBtn, nullptr);

  // A number that is no mobile number is refused before anything is sent.
  Type(Login(), u"phone.number.richedit.1", u"12800138000");
  ASSERT_TRUE(Click(Login(), u"verification.code.btn"));
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kPhoneFormat);
  m_boxes.Clear();

  Type(Login(), u"phone.number.richedit.1", Utf8ToWide(SampleData::kPhone));
  ASSERT_TRUE(Click(Login(), u"verification.code.btn"));
  EXPECT_FALSE(smsBtn->IsEnabled()) << "one SMS request at a time";
  ASSERT_TRUE(PumpUntil([&] { return smsBtn->GetUserData() == u"60"; }));
  EXPECT_EQ(Text(Login(), u"verification.code.btn"), "60s");
  ASSERT_TRUE(PumpUntil([&] { return smsBtn->GetUserData() == u"59"; }, 3000));
  EXPECT_EQ(Text(Login(), u"verification.code.btn"), "59s");
  ASSERT_TRUE(Click(Login(), u"verification.code.btn"));  // ignored during the countdown
  PumpFor(200);
  EXPECT_EQ(RestCalls(), (Calls{kSendCode}));
  EXPECT_EQ(LastRequestTo("/ov-thrid/sms/sendcode")->body, R"({"phone":"13800138000"})");

  ExpectButton(Login(), u"verification.code.login.btn", false);
  Type(Login(), u"verification.code.richedit", Utf8ToWide(SampleData::kSmsCode));
  ExpectButton(Login(), u"verification.code.login.btn", true);
  ASSERT_TRUE(Click(Login(), u"verification.code.login.btn"));
  // The login stops the countdown at once.
  EXPECT_EQ(Text(Login(), u"verification.code.btn"), WideToUtf8(lobby::texts::kSmsAgain));
  EXPECT_EQ(smsBtn->GetUserData(), u"");
  EXPECT_FALSE(Login()->HasTimer(CStartWnd::kTimerCountdown));
  ExpectButton(Login(), u"verification.code.login.btn", false);

  ASSERT_TRUE(PumpUntil(HandedOver));
  ASSERT_TRUE(PumpUntil([] { return RestCalls().size() >= 6; }));
  EXPECT_EQ(RestCalls(), (Calls{kSendCode, kHasLogin, kCodeLogin, kUserSig, kUserInfo, kClassList}));
  EXPECT_EQ(LastRequestTo("/ov-user/user/loginbycode")->body, R"({"phone":"13800138000","checkCode":"246810"})");
  EXPECT_EQ(Text(Login(), u"verification.code.btn"), WideToUtf8(lobby::texts::kSmsGet));
  EXPECT_EQ(Text(Login(), u"verification.code.richedit"), "");
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"phone.number"), SampleData::kPhone);
  EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(LobbyWindows, SecondLoginQuestionCancelStopsOkLogsInHere) {
  Backend().LoginToken();  // the user is logged in somewhere else
  StartLoggedOut();
  TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));

  m_boxes.Queue(IDCANCEL);
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil([&] { return m_boxes.Calls().size() == 1; }));
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kSecondLogin);
  EXPECT_EQ(m_boxes.Calls()[0].type, MB_OKCANCEL);
  EXPECT_EQ(m_boxes.Calls()[0].owner, Hwnd<CStartWnd>());
  ExpectButton(Login(), u"login.btn", true);
  PumpFor(300);
  EXPECT_EQ(RestCalls(), (Calls{kHasLogin})) << "Cancel sends nothing more";
  EXPECT_TRUE(IsWindowVisible(Hwnd<CStartWnd>()));

  m_boxes.Queue(IDOK);
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil(HandedOver));
  ASSERT_EQ(m_boxes.Calls().size(), 2u);
  EXPECT_EQ(m_boxes.Calls()[1].text, lobby::texts::kSecondLogin);
  ASSERT_TRUE(PumpUntil([] { return RestCalls().size() >= 6; }));
  EXPECT_EQ(RestCalls(), (Calls{kHasLogin, kHasLogin, kPwdLogin, kUserSig, kUserInfo, kClassList}));
}

struct RefusalCase {
  const char* name;
  bool byCode;
  const char16_t* box;
  Calls calls;
};

class LoginRefused : public LobbyWindows, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoginRefused, ShowsTheRefusalAndEnablesTheButtonAgain) {
  const RefusalCase& c = GetParam();
  StartLoggedOut();
  const char16_t* button = c.byCode ? u"verification.code.login.btn" : u"login.btn";
  if (c.byCode) {
    Type(Login(), u"phone.number.richedit.1", Utf8ToWide(SampleData::kPhone));
    Type(Login(), u"verification.code.richedit", u"000000");
  } else {
    TypePasswordLogin(Utf8ToWide(SampleData::kPhone), u"wrong#2024");
  }
  ASSERT_TRUE(Click(Login(), button));
  ASSERT_TRUE(PumpUntil([&] { return m_boxes.Calls().size() == 1; }));
  EXPECT_EQ(m_boxes.Calls()[0].text, c.box);
  EXPECT_EQ(m_boxes.Calls()[0].caption, lobby::texts::kCaption);
  ExpectButton(Login(), button, true);
  PumpFor(300);
  EXPECT_EQ(RestCalls(), c.calls);
  EXPECT_TRUE(IsWindowVisible(Hwnd<CStartWnd>()));
  EXPECT_EQ(Hwnd<CMeetingListWnd>(), 0u);
  EXPECT_FALSE(m_dir.Has("appconfig.ini")) << "nothing remembered from a refused login";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoginRefused,
    ::testing::Values(RefusalCase{"Password", false, lobby::texts::kPwdLoginRefused, {kHasLogin, kPwdLogin}},
                      RefusalCase{"SmsCode", true, lobby::texts::kCodeLoginRefused, {kHasLogin, kCodeLogin}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChainFailureCase {
  const char* name;
  const char* method;
  const char* path;
  const char* reply;
  std::u16string box;
  Calls calls;
};

class ChainFails : public LobbyWindows, public ::testing::WithParamInterface<ChainFailureCase> {};

// A later step of the chain fails: its box, and the chain goes no further.
TEST_P(ChainFails, ShowsTheBoxAndStops) {
  const ChainFailureCase& c = GetParam();
  StartLoggedOut();
  Backend().Script(c.method, c.path, ScriptedReply::Json(200, c.reply));
  TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil([&] { return m_boxes.Calls().size() == 1; }));
  EXPECT_EQ(m_boxes.Calls()[0].text, c.box);
  PumpFor(300);
  EXPECT_EQ(RestCalls(), c.calls);
  EXPECT_TRUE(IsWindowVisible(Hwnd<CStartWnd>()));
  EXPECT_EQ(Hwnd<CMeetingListWnd>(), 0u);
  ExpectButton(Login(), u"login.btn", true);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ChainFails,
    ::testing::Values(
        ChainFailureCase{"SignatureExpired", "POST", "/ov-vms/sig/get/usersig",
                         R"({"code":211,"message":"登录已失效，请重新登录","data":null})", lobby::texts::kLoginExpired,
                         {kHasLogin, kPwdLogin, kUserSig}},
        ChainFailureCase{"UserInfoExpired", "GET", "/ov-user/user/", R"({"code":211,"message":"x","data":null})",
                         lobby::texts::kLoginExpired, {kHasLogin, kPwdLogin, kUserSig, kUserInfo}},
        ChainFailureCase{"UserInfoRefusedWithoutMessage", "GET", "/ov-user/user/", R"({"code":500,"message":""})",
                         u"获取Saas用户信息失败: 500", {kHasLogin, kPwdLogin, kUserSig, kUserInfo}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyWindows, OfflineLoginShowsTheBoxAndSendsNothing) {
  StartLoggedOut();
  os::SetOnlineForTesting(false);
  TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  Type(Login(), u"phone.number.richedit.1", Utf8ToWide(SampleData::kPhone));
  Type(Login(), u"verification.code.richedit", Utf8ToWide(SampleData::kSmsCode));
  ASSERT_TRUE(Click(Login(), u"verification.code.login.btn"));
  ASSERT_EQ(m_boxes.Calls().size(), 2u);
  for (const MessageBoxCall& call : m_boxes.Calls()) {
    EXPECT_EQ(call.text, lobby::texts::kOffline);
    EXPECT_EQ(call.owner, Hwnd<CStartWnd>());
  }
  ExpectButton(Login(), u"login.btn", true);
  ExpectButton(Login(), u"verification.code.login.btn", true);
  PumpFor(300);
  EXPECT_TRUE(RestCalls().empty());
}

struct FindPasswordCase {
  const char* name;
  const char16_t* domain;
  const char* opened;  // what the opener got, one argument per line; "" = not started
};

class FindPassword : public LobbyWindows, public ::testing::WithParamInterface<FindPasswordCase> {};

// The page opens from the tenant's host name only, handed over as one argument (no shell).
TEST_P(FindPassword, OpensTheTenantsPageOnlyForAHostName) {
  const FindPasswordCase& c = GetParam();
  const std::string record = m_dir.File("opened.txt").string();
  const std::string opener = m_dir.File("opener.sh").string();
  m_dir.Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record + ".part\" && mv \"" + record + ".part\" \"" +
                               record + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  os::SetUrlOpenerForTesting(opener);
  ASSERT_TRUE(lobby::WriteChosenTenant({c.domain, u"x", u""}));
  StartProgram();
  ASSERT_TRUE(Click(Login(), u"unremember.pwd.btn"));
  const bool started = PumpUntil([&] { return std::filesystem::exists(record); }, 3000);
  os::SetUrlOpenerForTesting("");
  EXPECT_EQ(started ? m_dir.Read("opened.txt") : std::string(), c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Domains, FindPassword,
    ::testing::Values(FindPasswordCase{"HostName", u"demo.olvex.example", "https://demo.olvex.example/#/mine/findPassword\n"},
                      FindPasswordCase{"NotAHostName", u"demo.olvex.example/x y;touch z", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing on the system to open the page (no opener, or one that finds no browser), the
// user is told so, with the address to open by hand.
TEST_F(LobbyWindows, FindPasswordWithoutABrowserTellsTheAddress) {
  const std::string noBrowser = m_dir.File("no-browser.sh").string();
  m_dir.Write("no-browser.sh", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(noBrowser, std::filesystem::perms::owner_all);
  ASSERT_TRUE(lobby::WriteChosenTenant({u"demo.olvex.example", u"x", u""}));
  StartProgram();
  for (const std::string& opener : {(m_dir.Dir() / "not-installed").string(), noBrowser}) {
    m_boxes.Clear();
    os::SetUrlOpenerForTesting(opener);
    ASSERT_TRUE(Click(Login(), u"unremember.pwd.btn"));
    ASSERT_EQ(m_boxes.Calls().size(), 1u) << opener;
    EXPECT_EQ(m_boxes.Calls()[0].owner, Hwnd<CStartWnd>());
    EXPECT_NE(m_boxes.Calls()[0].text.find(u"https://demo.olvex.example/#/mine/findPassword"), std::u16string::npos);
  }
  os::SetUrlOpenerForTesting("");
}

// The remembered password, with a keyring (run inside with_keyring.sh) and without one.
TEST_F(LobbyWindows, RememberedPasswordNeedsTheKeyringAndGoesWhenUnticked) {
  const char* mode = std::getenv("OLVEX_KEYRING");
  const bool keyring = mode != nullptr && std::string(mode) == "private";
  StartLoggedOut();
  TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
  ASSERT_TRUE(Click(Login(), u"remember.pwd.option"));
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"save.pwd"), "1");
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil(HandedOver));

  // The password is protected on the keyring's worker and stored when that answers.
  if (keyring) EXPECT_TRUE(PumpUntil([] { return !IniValue(u"appconfig.ini", u"setting", u"password").empty(); }));
  else PumpFor(300);
  const std::string blob = IniValue(u"appconfig.ini", u"setting", u"password");
  EXPECT_EQ(m_dir.Read("appconfig.ini").find(SampleData::kPassword), std::string::npos) << "never in the clear";
  EXPECT_EQ(!blob.empty(), keyring);

  // The next run fills the password in (only what the keyring can open) and ticks the option.
  CloseProgram();
  StartProgram();
  EXPECT_EQ(Text(Login(), u"phone.number.richedit.2"), SampleData::kPhone);
  if (keyring) EXPECT_TRUE(PumpUntil([] { return Text(Login(), u"pwd.richedit") == SampleData::kPassword; }));
  else PumpFor(300);
  EXPECT_EQ(Text(Login(), u"pwd.richedit"), keyring ? SampleData::kPassword : "");
  auto* remember = Ctl<COptionUI>(Login(), u"remember.pwd.option");
  ASSERT_NE(remember, nullptr);
  EXPECT_TRUE(remember->IsSelected());

  // Unticking forgets it at once.
  ASSERT_TRUE(olvex::test::Click(remember));
  EXPECT_FALSE(remember->IsSelected());
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"save.pwd"), "0");
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"password"), "");
}


// ---------------------------------------------------------------------------------------------
// Faults of the login window: no answer is no refusal, late answers, the keyring, settings.

// A key store in memory whose calls can be held back, as a locked keyring holds them while it
// asks the user to unlock it. It records the threads that called it.
class HeldKeyStore : public lobby::IKeyStore {
 public:
  std::optional<std::string> Lookup() override {
    Wait();
    std::lock_guard lock(m_mutex);
    return m_key;
  }
  bool Store(const std::string& key) override {
    Wait();
    std::lock_guard lock(m_mutex);
    m_key = key;
    return true;
  }
  void Hold() {
    std::lock_guard lock(m_mutex);
    m_held = true;
  }
  void Release() {
    {
      std::lock_guard lock(m_mutex);
      m_held = false;
    }
    m_wake.notify_all();
  }
  bool SomeoneWaits() {
    std::lock_guard lock(m_mutex);
    return m_waiting > 0;
  }
  bool CalledOn(std::thread::id thread) {
    std::lock_guard lock(m_mutex);
    for (const auto& t : m_callers)
      if (t == thread) return true;
    return false;
  }
  size_t Calls() {
    std::lock_guard lock(m_mutex);
    return m_callers.size();
  }
  void ForgetCallers() {
    std::lock_guard lock(m_mutex);
    m_callers.clear();
  }

 private:
  // Held calls wait at most 5 s, so that a call made on the UI thread fails the test instead
  // of hanging it.
  void Wait() {
    std::unique_lock lock(m_mutex);
    m_callers.push_back(std::this_thread::get_id());
    ++m_waiting;
    m_wake.wait_for(lock, std::chrono::seconds(5), [&] { return !m_held; });
    --m_waiting;
  }
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<std::string> m_key;
  std::vector<std::thread::id> m_callers;
  int m_waiting = 0;
  bool m_held = false;
};

class LoginFaults : public LobbyWindows {
 protected:
  void SetUp() override {
    LobbyWindows::SetUp();
    lobby::SetKeyStoreForTesting(&m_keys);
  }
  void TearDown() override {
    m_keys.Release();
    LobbyWindows::TearDown();
    lobby::SetKeyStoreForTesting(nullptr);
    CStartWnd::s_watchdogMs = lobby::LoginGate::kWatchdogMs;
  }
  // "appconfig.ini" as a password login with the option ticked leaves it.
  void RememberSamplePassword() {
    const std::string blob = lobby::PasswordVault(m_keys).Protect(Utf8ToWide(SampleData::kPassword));
    ASSERT_FALSE(blob.empty());
    m_keys.ForgetCallers();  // the test's own calls
    m_dir.Write("appconfig.ini", std::string("[setting]\nphone.number=") + SampleData::kPhone + "\nsave.pwd=1\npassword=" + blob + "\n");
  }

  HeldKeyStore m_keys;
};

// Opening and storing the remembered password wait for the keyring; the window and the login
// do not.
TEST_F(LoginFaults, KeyringCallsLeaveTheUiThread) {
  RememberSamplePassword();
  ChooseDemoTenant();
  m_keys.Hold();
  const size_t callsBefore = m_keys.Calls();
  StartProgram();
  ASSERT_TRUE(PumpUntil([&] { return m_keys.SomeoneWaits(); }, 3000));
  EXPECT_FALSE(m_keys.CalledOn(std::this_thread::get_id())) << "a keyring call on the UI thread";
  EXPECT_EQ(Text(Login(), u"pwd.richedit"), "") << "filled in only once the keyring answers";
  m_keys.Release();
  ASSERT_TRUE(PumpUntil([] { return Text(Login(), u"pwd.richedit") == SampleData::kPassword; }));
  EXPECT_GT(m_keys.Calls(), callsBefore);

  // The login hands over while the keyring still holds the new password's key.
  ASSERT_TRUE(Ctl<COptionUI>(Login(), u"pwd.login.option")->Activate());
  m_keys.Hold();
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil([&] { return HandedOver() && m_keys.SomeoneWaits(); }));
  EXPECT_FALSE(m_keys.CalledOn(std::this_thread::get_id())) << "a keyring call on the UI thread";
  m_keys.Release();
  ASSERT_TRUE(PumpUntil([] { return !IniValue(u"appconfig.ini", u"setting", u"password").empty(); }));
  EXPECT_EQ(lobby::PasswordVault(m_keys).Unprotect(IniValue(u"appconfig.ini", u"setting", u"password")),
            Utf8ToWide(SampleData::kPassword));
  EXPECT_TRUE(m_boxes.Calls().empty());
}

// Unticking while "appconfig.ini" cannot be written: the user is told, and the option shows what
// is still stored, so the next start filling the password in comes as no surprise.
TEST_F(LoginFaults, RememberChoiceThatCannotBeSavedIsReported) {
  RememberSamplePassword();
  ChooseDemoTenant();
  StartProgram();
  auto* remember = Ctl<COptionUI>(Login(), u"remember.pwd.option");
  ASSERT_NE(remember, nullptr);
  ASSERT_TRUE(remember->IsSelected());
  const std::string before = m_dir.Read("appconfig.ini");
  {
    olvex::test::FileSizeLimit full;
    ASSERT_TRUE(full.active());
    ASSERT_TRUE(remember->Activate());
  }
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kSettingsNotSaved);
  EXPECT_EQ(m_boxes.Calls()[0].owner, Hwnd<CStartWnd>());
  EXPECT_TRUE(remember->IsSelected()) << "the option shows what is stored";
  EXPECT_EQ(m_dir.Read("appconfig.ini"), before);

  // Once the file can be written, unticking forgets the password.
  ASSERT_TRUE(remember->Activate());
  EXPECT_FALSE(remember->IsSelected());
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"save.pwd"), "0");
  EXPECT_EQ(IniValue(u"appconfig.ini", u"setting", u"password"), "");
  EXPECT_EQ(m_boxes.Calls().size(), 1u);
}

struct NoAnswerCase {
  const char* name;
  enum { kPassword, kCode, kSms, kTenant } action;
};

class NoAnswer : public LoginFaults, public ::testing::WithParamInterface<NoAnswerCase> {};

// The back end refuses every connection: each action says the network failed, never that what
// the user typed was wrong, and its button works again.
TEST_P(NoAnswer, IsANetworkFailureNotARefusal) {
  const NoAnswerCase& c = GetParam();
  ScriptedReply refuse;
  refuse.reset = true;
  refuse.times = -1;
  const char16_t* button = u"login.btn";
  WindowImplBase* window = nullptr;
  if (c.action == NoAnswerCase::kTenant) {
    StartProgram();
    Backend().Script("*", "/*", refuse);
    Type(Tenants(), u"domain.richedit", Utf8ToWide(SampleData::kTenant));
    window = Tenants();
    button = u"confirm.btn";
  } else {
    StartLoggedOut();
    Backend().Script("*", "/*", refuse);
    window = Login();
    if (c.action == NoAnswerCase::kPassword) {
      TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
    } else {
      Type(Login(), u"phone.number.richedit.1", Utf8ToWide(SampleData::kPhone));
      Type(Login(), u"verification.code.richedit", Utf8ToWide(SampleData::kSmsCode));
      button = c.action == NoAnswerCase::kSms ? u"verification.code.btn" : u"verification.code.login.btn";
    }
  }
  ASSERT_TRUE(Click(window, button));
  ASSERT_TRUE(PumpUntil([&] { return !m_boxes.Calls().empty(); }, 15000)) << "the user is told";
  PumpFor(200);
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kTransferFailed);
  EXPECT_EQ(m_boxes.Calls()[0].owner, window->GetHWND());
  EXPECT_TRUE(Ctl(window, button)->IsEnabled());
  if (c.action == NoAnswerCase::kTenant) {
    EXPECT_FALSE(Ctl(Tenants(), u"error.text")->IsVisible()) << "the tenant may well exist";
    EXPECT_FALSE(m_dir.Has("init.ini"));
  } else {
    EXPECT_EQ(Hwnd<CMeetingListWnd>(), 0u);
  }
  EXPECT_FALSE(Backend().Requests().empty()) << "the request was made";
}

INSTANTIATE_TEST_SUITE_P(Actions, NoAnswer,
                         ::testing::Values(NoAnswerCase{"PasswordLogin", NoAnswerCase::kPassword},
                                           NoAnswerCase{"CodeLogin", NoAnswerCase::kCode},
                                           NoAnswerCase{"SmsCode", NoAnswerCase::kSms},
                                           NoAnswerCase{"TenantCheck", NoAnswerCase::kTenant}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GarbledCase {
  const char* name;
  bool tenant;  // the tenant check; else the password login
  int status;
  const char* body;
};

class GarbledReply : public LoginFaults, public ::testing::WithParamInterface<GarbledCase> {};

// An error page or a body that is no JSON says nothing about what the user typed: the network
// box, never the unknown tenant or the wrong password, and the same action again goes on.
TEST_P(GarbledReply, IsANetworkFailureNotARefusal) {
  const GarbledCase& c = GetParam();
  ScriptedReply garbled;
  garbled.status = c.status;
  garbled.body = c.body;
  garbled.headers = {{"Content-Type", "text/html"}};
  WindowImplBase* window = nullptr;
  const char16_t* button = nullptr;
  if (c.tenant) {
    StartProgram();
    Backend().Script("GET", "/kpr/ov-user-api-ntk/company/url/" + std::string(SampleData::kTenant), garbled);
    Type(Tenants(), u"domain.richedit", Utf8ToWide(SampleData::kTenant));
    window = Tenants();
    button = u"confirm.btn";
  } else {
    StartLoggedOut();
    Backend().Script("POST", "/ov-user/user/login", garbled);
    TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
    window = Login();
    button = u"login.btn";
  }
  ASSERT_TRUE(Click(window, button));
  CControlUI* const line = c.tenant ? Ctl(Tenants(), u"error.text") : nullptr;
  ASSERT_TRUE(PumpUntil([&] { return !m_boxes.Calls().empty() || (line != nullptr && line->IsVisible()); }, 15000))
      << "the user is told";
  PumpFor(200);
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kTransferFailed);
  EXPECT_EQ(m_boxes.Calls()[0].owner, window->GetHWND());
  ExpectButton(window, button, true);
  if (c.tenant) {
    EXPECT_FALSE(line->IsVisible()) << "the tenant may well exist";
    EXPECT_FALSE(m_dir.Has("init.ini"));
    ASSERT_TRUE(Click(window, button));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Hwnd<CStartWnd>()); }));
  } else {
    EXPECT_EQ(Hwnd<CMeetingListWnd>(), 0u);
    ASSERT_TRUE(Click(window, button));
    ASSERT_TRUE(PumpUntil(HandedOver));
  }
  EXPECT_EQ(m_boxes.Calls().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GarbledReply,
    ::testing::Values(GarbledCase{"TenantError500", true, 500, "<html><body>Internal Server Error</body></html>"},
                      GarbledCase{"TenantNotJson", true, 200, "<html><body>gateway says hello</body></html>"},
                      GarbledCase{"TenantJsonWithoutCode", true, 200, R"({"data":{"platformName":"x"}})"},
                      GarbledCase{"LoginError500", false, 500, "<html><body>Internal Server Error</body></html>"},
                      GarbledCase{"LoginNotJson", false, 200, "<html><body>gateway says hello</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A step that does not answer in time: the watchdog tells the user and frees the login; when
// the old answer comes after all, it must not drive the next attempt, so exactly one chain
// reaches the hand-over.
TEST_F(LoginFaults, WatchdogTellsTheUserAndALateAnswerIsDropped) {
  CStartWnd::s_watchdogMs = 1000;
  StartLoggedOut();
  ScriptedReply slow = ScriptedReply::Json(200, R"({"code":0})");
  slow.delayMs = 1700;
  Backend().Script("POST", "/ov-user/user/token/exist", slow);
  TypePasswordLogin(Utf8ToWide(SampleData::kPhone), Utf8ToWide(SampleData::kPassword));
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil([&] { return !m_boxes.Calls().empty(); }, 5000));
  EXPECT_EQ(m_boxes.Calls()[0].text, lobby::texts::kTransferFailed);
  ExpectButton(Login(), u"login.btn", true);
  EXPECT_TRUE(Ctl(Login(), u"verification.code.btn")->IsEnabled()) << "the SMS button was never blocked";

  // A new attempt while the old answer is still on its way.
  ASSERT_TRUE(Click(Login(), u"login.btn"));
  ASSERT_TRUE(PumpUntil(HandedOver));
  PumpFor(500);
  EXPECT_EQ(RestCalls(), (Calls{kHasLogin, kHasLogin, kPwdLogin, kUserSig, kUserInfo, kClassList}));
  EXPECT_EQ(m_boxes.Calls().size(), 1u);
}

// The login window focuses its first field a second after the tenant is set up; a user who
// chose the password tab and typed meanwhile keeps the focus there, never on the hidden tab.
TEST_F(LobbyWindows, TheLateFirstFocusStaysOnTheShownTab) {
  ChooseDemoTenant();
  StartProgram();
  ASSERT_TRUE(IsWindowVisible(Hwnd<CStartWnd>()));
  ASSERT_TRUE(Click(Login(), u"pwd.login.option"));
  Type(Login(), u"phone.number.richedit.2", Utf8ToWide(SampleData::kPhone));
  CControlUI* const shown[] = {Ctl(Login(), u"phone.number.richedit.2"), Ctl(Login(), u"pwd.richedit")};
  ASSERT_TRUE(PumpUntil([&] {
    CControlUI* f = Login()->GetPaintManager().GetFocus();
    return f == shown[0] || f == shown[1];
  }));
  CControlUI* const before = Login()->GetPaintManager().GetFocus();
  PumpFor(1500);
  EXPECT_EQ(Login()->GetPaintManager().GetFocus(), before);
  EXPECT_NE(Login()->GetPaintManager().GetFocus(), Ctl(Login(), u"phone.number.richedit.1"));
}

// Host names are case-insensitive: a domain typed with capitals is the tenant, sent as one.
TEST_F(LobbyWindows, TenantTypedWithCapitalsIsFound) {
  StartProgram();
  Type(Tenants(), u"domain.richedit", u"Demo.Olvex.Example");
  ASSERT_TRUE(Click(Tenants(), u"confirm.btn"));
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Hwnd<CStartWnd>()); }));
  EXPECT_EQ(RestCalls().front(), kTenantCheck);
  EXPECT_EQ(IniValue(u"init.ini", u"companyinfo", u"domain"), SampleData::kTenant);
  EXPECT_FALSE(Ctl(Tenants(), u"error.text")->IsVisible());
}

}  // namespace
