/*
 * Spawns a Python broker script, polls a ready file for its port, then loads the sample users'
 * credentials from a table in the state folder. The constructor returns only once a port is known;
 * otherwise it throws. A pid_ above zero marks a child still to be ended. owner_ confines stopping
 * and folder removal to the process that made the object, so a forked copy leaves both alone.
 */
#include "tests/support/LocalBroker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

extern char** environ;

namespace olvex::test {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
}  // namespace

LocalBroker::LocalBroker() : LocalBroker(std::string()) {}

// ownDir_ is set from dir_ after the move, which relies on dir_ being declared first; an empty
// argument means a folder made and owned here.
LocalBroker::LocalBroker(std::string stateDir) : owner_(getpid()), dir_(std::move(stateDir)), ownDir_(dir_.empty()) {
  if (ownDir_) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/olvex-broker-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr)
      throw std::runtime_error("LocalBroker: cannot make a temporary folder: " + std::string(std::strerror(errno)));
    dir_ = templ;
  }
  const std::string ready = dir_ + "/broker-ready";
  // A kept folder may hold an earlier run's file, whose old port the loop below would accept at
  // once.
  fs::remove(ready);
  const std::string log = dir_ + "/broker-script.log";
  std::vector<std::string> args = {"python3", "-u", SourcePath("tests/backend/broker.py"), "--port", "0",
                                   "--state-dir", dir_, "--ready-file", ready,
                                   "--parent-pid", std::to_string(getpid())};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Actions run in the order added, so stdout is already the log when stderr joins it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    if (ownDir_) fs::remove_all(dir_);
    throw std::runtime_error("LocalBroker: cannot start python3: " + std::string(std::strerror(rc)));
  }
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while ((port_ = std::atoi(ReadFileBytes(ready).c_str())) <= 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      const std::string why = ReadFileBytes(log) + ReadFileBytes(dir_ + "/broker.log");
      if (ownDir_) fs::remove_all(dir_);
      throw std::runtime_error("LocalBroker: broker.py ended before listening:\n" + why);
    }
    if (Clock::now() > deadline) {
      // The destructor does not run when a constructor throws, so the child is ended here.
      Stop();
      throw std::runtime_error("LocalBroker: broker not ready within 20 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::istringstream in(ReadFileBytes(dir_ + "/im-users.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t');
    const size_t b = line.find('\t', a + 1);
    // "u1\tsig\tAnn" has a = 2 and b = 6, giving "sig" and "Ann"; a line with fewer than two tabs
    // is skipped.
    if (a == std::string::npos || b == std::string::npos) continue;
    users_[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
  }
}

LocalBroker::~LocalBroker() {
  Stop();
  if (getpid() == owner_ && ownDir_ && !dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

std::string LocalBroker::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string LocalBroker::Signature(const std::string& userId) const {
  auto it = users_.find(userId);
  if (it == users_.end()) throw std::runtime_error("LocalBroker: no sample user " + userId);
  return it->second.first;
}

std::string LocalBroker::NickName(const std::string& userId) const {
  auto it = users_.find(userId);
  if (it == users_.end()) throw std::runtime_error("LocalBroker: no sample user " + userId);
  return it->second.second;
}

bool LocalBroker::Freeze() {
  const pid_t pid = std::atoi(ReadFileBytes(dir_ + "/mosquitto.pid").c_str());
  // After Stop() a leftover pid file could name an unrelated process, so pid_ is tested before the
  // signal.
  if (pid <= 0 || pid_ <= 0 || kill(pid, SIGSTOP) != 0) return false;
  mosquitto_ = pid;
  return true;
}

void LocalBroker::Thaw() {
  if (mosquitto_ > 0) kill(mosquitto_, SIGCONT);
  mosquitto_ = -1;
}

void LocalBroker::Stop() {
  if (getpid() != owner_ || pid_ <= 0) return;
  // A stopped process runs no SIGTERM handler until it is continued, so a frozen mosquitto is
  // woken first.
  Thaw();
  TerminateChild(pid_, 5000);  // broker.py ends its mosquitto, then itself
  pid_ = -1;
}

LocalBroker& SharedBroker() {
  // Built on the first call, once even with several threads; if the constructor throws, the next
  // call tries again.
  static const std::unique_ptr<LocalBroker> broker = [] {
    auto b = std::make_unique<LocalBroker>();
    setenv("OLVEX_IM_BROKER", b->address().c_str(), 1);
    return b;
  }();
  return *broker;
}

}  // namespace olvex::test
