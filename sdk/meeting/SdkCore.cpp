#include "sdk/meeting/SdkCore.h"

#include <QWidget>
#include <memory>

#include "app/TextUtil.h"
#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/MeetingSession.h"

namespace zhumu_standin {
namespace {

// The SDK's own message window: events travel to the UI thread as messages posted to it, as a
// real SDK's hidden window would receive them.
constexpr unsigned kEventMessage = platform::WM_USER + 1;
constexpr const char16_t* kEventWindowClass = u"ZhumuSdkEventWnd";

struct PendingEvent {
  uint64_t generation = 0;
  std::function<void()> fire;
};

}  // namespace

SdkCore& SdkCore::Get() {
  static SdkCore core;
  return core;
}

void SdkCore::Record(std::string name, std::string args) {
  calls_.push_back({std::move(name), std::move(args)});
}

void SdkCore::PostEvent(std::function<void()> event) {
  if (!platform::IsWindow(eventWindow_)) {
    auto* widget = new QWidget;  // never shown; deleted with its registration in Cleanup
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    eventWindow_ = platform::RegisterForeignWindow(
        widget, kEventWindowClass, u"", [this](platform::Message& m) {
          if (m.id != kEventMessage) return false;
          std::unique_ptr<PendingEvent> pending = m.Take<PendingEvent>();
          if (pending && pending->generation == generation_) pending->fire();
          return true;
        });
  }
  auto pending = std::make_unique<PendingEvent>();
  pending->generation = generation_;
  pending->fire = std::move(event);
  platform::PostRecord(eventWindow_, kEventMessage, std::move(pending));
}

void SdkCore::Cleanup() {
  LeaveMeeting(false);
  ++generation_;
  initialised = false;
  authenticated = false;
  loggedInAccount.clear();
  authEvent = nullptr;
  meetingEvent = nullptr;
  recordingEvent = nullptr;
}

std::string Utf8(const char16_t* text) {
  return text == nullptr ? std::string("(null)") : WideToUtf8(text);
}

std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace zhumu_standin
