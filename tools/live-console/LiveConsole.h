// The stand-in live console: binds the PAIR socket at its --ipcName, acts on what the client
// sends ("show", "pause", "quit"), and sends "live_start", "live_pause", "live_stop" and
// "best_scale" from its buttons or from a test's script. See README.md for its contract.
#pragma once

#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tools/live-console/ConsoleOptions.h"

namespace console {

class LiveConsole {
 public:
  // `recordFile`: where a test reads what happened (empty: nowhere).
  LiveConsole(ConsoleOptions options, std::vector<ScriptStep> script, std::string recordFile);
  ~LiveConsole();

  // Binds after `bindDelayMs`; false when the socket cannot be made. The bind's own failure
  // ends the program with code 4.
  bool Start(int bindDelayMs);

  void Record(const std::string& line);

 private:
  void Bind();
  void OnReadable();
  void Act(int id, const std::string& text);
  // Queued in order; each goes out as soon as the client is connected.
  void Send(const std::string& text);
  void FlushSends();
  void RunScript(std::size_t step);
  void SetState(const QString& state);

  ConsoleOptions options_;
  std::vector<ScriptStep> script_;
  std::string recordFile_;
  int socket_ = -1;
  std::unique_ptr<QSocketNotifier> readable_;
  std::deque<std::pair<std::string, int>> pending_;  // text, tries left
  QTimer sendRetry_;
  QWidget window_;
  QLabel* state_ = nullptr;
};

}  // namespace console
