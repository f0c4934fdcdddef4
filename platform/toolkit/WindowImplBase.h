// The base of every window: a top-level (or child) native window built from a skin, with the
// virtual handlers that windows override. Messages posted to the window's handle, timers, and
// the window's own events reach HandleMessage on the UI thread; what the base does not handle
// itself goes on to HandleCustomMessage.
//
// Lifetime: Close() posts WM_CLOSE; its base handling destroys the native window (owned windows
// first), which sends WM_DESTROY (OnDestroy), removes the handle, and finally calls
// OnFinalMessage, which may delete the object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/Notify.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"

namespace platform {

class HostWidget;

class WindowImplBase : public INotifyUI, public IMessageTarget {
 public:
  WindowImplBase();
  virtual ~WindowImplBase();
  WindowImplBase(const WindowImplBase&) = delete;
  WindowImplBase& operator=(const WindowImplBase&) = delete;

  // --- what windows override ---
  virtual std::u16string GetWindowClassName() const = 0;
  virtual std::u16string GetSkinFile() = 0;
  // Sub-folder of the resource path holding the skin (empty: the resource path itself).
  virtual std::u16string GetSkinFolder() { return {}; }
  virtual void InitWindow() {}
  // After the native window is gone; the object may delete itself here.
  virtual void OnFinalMessage(HWND window) { (void)window; }
  virtual LRESULT HandleMessage(Message& msg);
  virtual LRESULT HandleCustomMessage(Message& msg, bool& handled);
  void Notify(TNotifyUI& msg) override;
  virtual void OnClick(TNotifyUI& msg);
  virtual LRESULT OnClose(Message& msg, bool& handled);
  virtual LRESULT OnDestroy(Message& msg, bool& handled);
  virtual LRESULT OnSize(Message& msg, bool& handled);
  virtual LRESULT OnLButtonDown(Message& msg, bool& handled);
  virtual LRESULT OnKillFocus(Message& msg, bool& handled);
  virtual LRESULT OnMouseWheel(Message& msg, bool& handled);
  // Controls of class names the toolkit does not know, when a skin names them.
  virtual CControlUI* CreateControl(std::u16string_view className) { (void)className; return nullptr; }

  // --- operations ---
  // Creates the native window and builds the skin. `owner` 0: a free top-level window;
  // otherwise owned by it, or with WS_CHILD a child inside it. Position and size default
  // (CW_USEDEFAULT) to the skin's size. Returns 0 when the skin fails (see GetSkinError) or the
  // window exists already; the object is then left as it was.
  HWND Create(HWND owner, const std::u16string& title, std::uint32_t style, std::uint32_t exStyle = 0,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
  HWND GetHWND() const { return hwnd_; }
  operator HWND() const { return hwnd_; }

  void CenterWindow();  // over the owner, else on the screen holding the window
  void ShowWindow(bool show = true, bool takeFocus = true);
  void Hide() { ShowWindow(false, false); }
  void Close(unsigned returnCode = IDOK);  // posts WM_CLOSE with the code
  // Shows the window and runs a nested loop until it is destroyed; the owner is disabled
  // meanwhile. Returns the code that came with WM_CLOSE.
  int ShowModal();

  void SetTimer(unsigned id, unsigned elapseMs);  // replaces a running timer of that id
  void KillTimer(unsigned id);
  bool HasTimer(unsigned id) const;

  CPaintManagerUI& GetPaintManager() { return m_pm; }
  CControlUI* FindControl(std::u16string_view name) const { return m_pm.FindControl(name); }
  template <class T>
  T* FindControlAs(std::u16string_view name) const { return m_pm.FindControlAs<T>(name); }

  const std::u16string& GetSkinError() const { return skinError_; }

  // IMessageTarget: posted messages land here.
  void DeliverMessage(Message& msg) override;

  // Toolkit-internal: input reached the window; true when the controls may handle it too.
  bool DispatchInput(unsigned id, WPARAM wParam, LPARAM lParam);
  HostWidget* host() const { return host_; }
  // Toolkit-internal: the native window goes (DestroyWindow, or its parent widget went).
  void DestroyNative(bool widgetAlreadyGoing);

 protected:
  CPaintManagerUI m_pm;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  HWND hwnd_ = 0;
  HostWidget* host_ = nullptr;
  std::u16string skinError_;
  bool destroying_ = false;
  bool inputPassedOn_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
