// Shared fixtures of the toolkit tests: the application, the skin folder, a test window.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/WindowRegistry.h"

namespace toolkit_test {

// Prepares the toolkit for a test, drives its queues by hand and supplies a window that logs what
// it is given. The skin folder lies under OLVEX_SOURCE_DIR or, when that is unset, under the
// current directory, and has to be set before a window loads its skin by file name. A test acts on
// a RecordingWindow, calls Pump so that posted work runs, and then compares the window's public
// vectors.
inline std::u16string SkinDir() {
  const char* src = std::getenv("OLVEX_SOURCE_DIR");
  std::string dir = std::string(src != nullptr ? src : ".") + "/tests/toolkit/skins";
  return std::u16string(dir.begin(), dir.end());
}

inline void SetUpToolkit() {
  platform::Application::EnsureForTests();
  platform::Application::SetResourcePath(SkinDir());
}

// Runs queued Qt events and posted window messages, and deferred deletions.
inline void Pump() {
  // Handling one item may queue another, for example a message whose handler asks for a deferred
  // deletion, so the queues are run three times. The fixed count also ends the call when messages
  // keep posting new ones.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::DispatchPostedMessages();
  }
}

// A window built from a named skin that records what reaches its handlers.
class RecordingWindow : public platform::WindowImplBase {
 public:
  explicit RecordingWindow(std::u16string skin = u"sample_wnd.xml", std::u16string cls = u"RecordingWnd")
      : skin_(std::move(skin)), cls_(std::move(cls)) {}
  std::u16string GetWindowClassName() const override { return cls_; }
  std::u16string GetSkinFile() override { return skin_; }
  void InitWindow() override { events.push_back("init"); }
  void Notify(platform::TNotifyUI& msg) override {
    // A notification without a sender is logged with an empty name.
    notes.push_back({msg.sType, msg.pSender != nullptr ? msg.pSender->GetName() : u""});
    WindowImplBase::Notify(msg);
  }
  void OnClick(platform::TNotifyUI& msg) override {
    clicks.push_back(msg.pSender->GetName());
    WindowImplBase::OnClick(msg);
  }
  platform::LRESULT HandleMessage(platform::Message& msg) override {
    if (msg.id == platform::WM_TIMER) timerTicks.push_back(static_cast<unsigned>(msg.wParam));
    // Runs before the base class handles the message, so a test sees the state the message finds.
    if (onMessage) onMessage(msg);
    return WindowImplBase::HandleMessage(msg);
  }
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override {
    // WM_USER itself is left unhandled; the first id logged and claimed is WM_USER + 1.
    if (msg.id > platform::WM_USER) {
      custom.push_back(msg.id);
      handled = true;
    }
    return 0;
  }
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override {
    events.push_back("destroy");
    return WindowImplBase::OnDestroy(msg, handled);
  }
  void OnFinalMessage(platform::HWND) override {
    events.push_back("final");
    if (finalLog) finalLog->push_back(cls_);
    // Has to stay last, as no member may be touched afterwards. Set deleteOnFinal only on a window
    // made with new.
    if (deleteOnFinal) delete this;
  }

  struct Note {
    std::u16string type;
    std::u16string sender;
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
  std::vector<std::u16string> clicks;
  std::vector<unsigned> custom;
  std::vector<unsigned> timerTicks;
  std::vector<std::string> events;
  std::function<void(platform::Message&)> onMessage;
  // Not owned. It lies outside the window so that it can still be read after the window has
  // deleted itself, and it must outlive the window.
  std::vector<std::u16string>* finalLog = nullptr;
  bool deleteOnFinal = false;

 private:
  std::u16string skin_;
  std::u16string cls_;
};

}  // namespace toolkit_test
