/*
 * Keeps callbacks in a map under rising ids and passes window reports to them in the order they
 * were installed.
 */
#include "platform/toolkit/WindowHook.h"

#include <map>

namespace platform {
namespace {

std::map<int, WindowHookProc>& hooks() {
  static std::map<int, WindowHookProc> h;
  return h;
}
int g_nextId = 1;

}  // namespace

int InstallWindowHook(WindowHookProc proc) {
  int id = g_nextId++;
  hooks()[id] = std::move(proc);
  return id;
}

void RemoveWindowHook(int id) { hooks().erase(id); }

void ReportWindowHookEvent(HWND hwnd, unsigned message, WPARAM wParam, LPARAM lParam) {
  if (hooks().empty()) return;
  HookMessage m{hwnd, message, wParam, lParam};
  // A hook may install or remove hooks while it runs.
  auto copy = hooks();
  // A hook removed earlier in this same report is skipped; one added waits for the next.
  for (auto& [id, proc] : copy)
    if (hooks().count(id) != 0 && proc) proc(m);
}

}  // namespace platform
