/*
 * Thin helpers over the platform toolkit that give the lobby's windows the same caption, icon and
 * fallback texts. The two open functions try the system first and end in ShowBox when that fails,
 * which still leaves them returning false.
 */
#include "lobby/LobbyUi.h"

#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"
#include "platform/os/OpenUrl.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"

namespace lobby {

namespace {

// Both texts end in a line break, so the address or path appended to them stands on a line of its
// own.
constexpr const char16_t* kNoPageOpener = u"没有可以打开网页的程序，请在浏览器中打开以下地址：\n";
constexpr const char16_t* kNoFileOpener = u"没有可以打开此文件的程序，文件位置：\n";

}  // namespace

bool OpenUrlOrTell(platform::HWND owner, const std::string& url) {
  if (platform::os::OpenUrl(url)) return true;
  ShowBox(owner, kNoPageOpener + Utf8ToWide(url));
  return false;
}

bool OpenFileOrTell(platform::HWND owner, const std::string& path) {
  if (platform::os::OpenFile(path)) return true;
  ShowBox(owner, kNoFileOpener + Utf8ToWide(path));
  return false;
}

int ShowBox(platform::HWND owner, const std::u16string& text, unsigned type) {
  return platform::MessageBox(owner, text, texts::kCaption, type);
}

void GetScreenRect(platform::HWND window, platform::RECT& rc) {
  // Cleared first because the call's result is ignored: a failure that writes nothing leaves
  // zeros.
  rc = {};
  platform::GetWindowRect(window, rc);
}

void MoveOnto(platform::HWND window, platform::HWND from) {
  platform::RECT rc;
  // Without a source rectangle the window keeps its place and size.
  if (!platform::GetWindowRect(from, rc)) return;
  platform::MoveWindow(window, rc.left, rc.top, rc.Width(), rc.Height(), false);
}

void SetProgramIcon(platform::HWND window) { platform::SetWindowIcon(window, u"image/app_icon.png"); }

void UpdateNow(platform::HWND window) { platform::UpdateWindow(window); }

void QuitLoop() { platform::PostQuitMessage(0); }

}  // namespace lobby
