#include "lobby/LobbyUi.h"

#include "lobby/LobbyTexts.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"

namespace lobby {

int ShowBox(platform::HWND owner, const std::u16string& text, unsigned type) {
  return platform::MessageBox(owner, text, texts::kCaption, type);
}

void GetScreenRect(platform::HWND window, platform::RECT& rc) {
  rc = {};
  platform::GetWindowRect(window, rc);
}

void MoveOnto(platform::HWND window, platform::HWND from) {
  platform::RECT rc;
  if (!platform::GetWindowRect(from, rc)) return;
  platform::MoveWindow(window, rc.left, rc.top, rc.Width(), rc.Height(), false);
}

void SetProgramIcon(platform::HWND window) { platform::SetWindowIcon(window, u"image/app_icon.png"); }

void UpdateNow(platform::HWND window) { platform::UpdateWindow(window); }

void QuitLoop() { platform::PostQuitMessage(0); }

}  // namespace lobby
