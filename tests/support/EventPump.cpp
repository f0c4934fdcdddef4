#include "tests/support/EventPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <chrono>
#include <thread>

#include "platform/toolkit/WindowRegistry.h"

namespace olvex::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPause = std::chrono::milliseconds(2);
constexpr int kQtSliceMs = 20;  // the longest one turn spends on Qt events

}  // namespace

void PumpTurn() {
  // Both return at once when the thread has no Qt event dispatcher (tests without a toolkit).
  QCoreApplication::processEvents(QEventLoop::AllEvents, kQtSliceMs);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  platform::DispatchPostedMessages();
}

void Pump(int turns) {
  for (int i = 0; i < turns; ++i) PumpTurn();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    PumpTurn();
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPause);
  }
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace olvex::test
