// Test fixture: the IM message broker of tests/backend/broker.py (Mosquitto, MQTT 5) on
// 127.0.0.1 with a free port, its configuration and credentials made in a private temporary
// folder; one per object. The constructor waits until it listens and holds the sample users'
// profiles; the destructor stops and reaps it. SharedBroker() is the one of the test process,
// and points the IM library at it (OLVEX_IM_BROKER).
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

namespace olvex::test {

class LocalBroker {
 public:
  LocalBroker();
  // In a state folder of the caller's (kept): the local back end's, so that the signatures its
  // "usersig" route issues are the broker's credentials, as in the run command.
  explicit LocalBroker(std::string stateDir);
  ~LocalBroker();
  LocalBroker(const LocalBroker&) = delete;
  LocalBroker& operator=(const LocalBroker&) = delete;

  int port() const { return port_; }
  std::string address() const;  // "127.0.0.1:PORT"
  std::string stateDir() const { return dir_; }  // its configuration, credentials, back end's login

  // The signature and nickname the broker holds for a sample user ("u-100001", ...).
  std::string Signature(const std::string& userId) const;
  std::string NickName(const std::string& userId) const;

  // Stops (SIGSTOP) and continues the broker process: connections stay open, nothing is
  // answered meanwhile. Freeze is false when the broker's process is not known.
  bool Freeze();
  void Thaw();

  // Ends the broker at once (the clients see their connection closed). Idempotent.
  void Stop();
  bool running() const { return pid_ > 0; }

 private:
  pid_t owner_ = -1;
  pid_t pid_ = -1;
  pid_t mosquitto_ = -1;  // the broker's own process, while frozen
  int port_ = 0;
  std::string dir_;
  bool ownDir_ = true;
  std::map<std::string, std::pair<std::string, std::string>> users_;  // id -> signature, nickname
};

LocalBroker& SharedBroker();

}  // namespace olvex::test
