// A window built from a named skin that records what reaches its handlers: notifications,
// clicks, custom messages, timer ticks and its life's events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/WindowImplBase.h"

namespace olvex::test {

// Most handlers record first and then pass the call to WindowImplBase, so the window behaves as
// usual. HandleCustomMessage and OnFinalMessage do not call the base.
class RecordingWindow : public platform::WindowImplBase {
 public:
  explicit RecordingWindow(std::u16string skin = u"sample_wnd.xml", std::u16string cls = u"RecordingWnd")
      : skin_(std::move(skin)), cls_(std::move(cls)) {}
  std::u16string GetWindowClassName() const override { return cls_; }
  std::u16string GetSkinFile() override { return skin_; }
  void InitWindow() override { events.push_back("init"); }
  void Notify(platform::TNotifyUI& msg) override {
    // Names are copied, so a note stays valid after its sender is gone. A missing sender is noted
    // as an empty name.
    notes.push_back({msg.sType, msg.pSender != nullptr ? msg.pSender->GetName() : u""});
    WindowImplBase::Notify(msg);
  }
  void OnClick(platform::TNotifyUI& msg) override {
    clicks.push_back(msg.pSender->GetName());
    WindowImplBase::OnClick(msg);
  }
  platform::LRESULT HandleMessage(platform::Message& msg) override {
    if (msg.id == platform::WM_TIMER) timerTicks.push_back(static_cast<unsigned>(msg.wParam));
    // Runs before the base class and gets the message itself, so a test can look at it or change
    // it.
    if (onMessage) onMessage(msg);
    return WindowImplBase::HandleMessage(msg);
  }
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override {
    // WM_USER itself is not recorded; WM_USER + 7, say, is, and counts as handled.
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
    // Must stay last, since no member may be touched afterwards. Set deleteOnFinal only for a
    // window made with new.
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
  // Owned by the test and must outlive the window; it can still be read after the window deletes
  // itself.
  std::vector<std::u16string>* finalLog = nullptr;
  bool deleteOnFinal = false;

 private:
  std::u16string skin_;
  std::u16string cls_;
};

}  // namespace olvex::test
