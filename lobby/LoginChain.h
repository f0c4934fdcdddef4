// Decisions of the login chain (second-login check -> login -> IM signature -> user
// information -> hand-over), and the gate that keeps one SMS request and one login in flight.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lobby {

// The result messages whose codes the login window judges.
enum class ResultKind { kCompanyInfo, kSmsCode, kUserSig, kUserInfo, kLoginByCode, kLoginByPwd };

struct Verdict {
  bool success = false;     // code 0: go on
  std::u16string box;       // text of the box to show; empty when none
};

// Code 0 succeeds; 211 is "login expired" for the company information, the SMS code, the
// signature and the user information; 1001 is "already sent" for the SMS code; the two logins
// show their own refusal for every other code; the rest show "message: code".
Verdict JudgeResult(ResultKind kind, int32_t code, const std::string& message);

enum class LoginMode { kCode, kPassword };

// The mode of a second-login check's result: its password is set only by a password login.
inline LoginMode ModeOf(const std::string& password) {
  return password.empty() ? LoginMode::kCode : LoginMode::kPassword;
}

enum class NextStep { kAskSecondLogin, kLoginByPassword, kLoginByCode, kStop };
// What follows the second-login check.
NextStep AfterUserHasLogin(bool hasToken, LoginMode mode);
// What follows the user's answer to the second-login question (OK or Cancel).
NextStep AfterSecondLoginAnswer(bool ok, LoginMode mode);

// The two things the login window waits for: an SMS code, and a login chain (second-login
// check to user information).
enum class Track { kSms, kLogin };

// One SMS request and one login chain at a time, and which answers belong to them.
//
// Every request the window queues for a track gets a fresh tag, and the worker reports when
// it starts and ends that request (TrackedRequest.h); the window's answers arrive in between.
// So an answer counts only while its track still waits for exactly that request: a late answer
// of an attempt that the watchdog gave up, or of a step already answered, is dropped. A request
// that ends without an answer (its exchange failed; most requests then post nothing) ends its
// track at once. The watchdog remains for a worker that never gets round to the request: the
// window calls Expire after kWatchdogMs without an answer, for that track alone.
class LoginGate {
 public:
  static constexpr int kWatchdogMs = 30000;

  bool TryBeginSms() { return TryBegin(Track::kSms); }
  void EndSms() { End(Track::kSms); }
  bool SmsBusy() const { return Busy(Track::kSms); }

  bool TryBeginLogin(LoginMode mode);
  void EndLogin() { End(Track::kLogin); }
  bool LoginBusy() const { return Busy(Track::kLogin); }
  LoginMode Mode() const { return m_mode; }

  bool Busy() const { return SmsBusy() || LoginBusy(); }
  bool Busy(Track track) const { return State(track).busy; }

  // The tag of the next request of a busy track (0 when the track is not busy); the request
  // before it no longer counts.
  uint64_t NextRequest(Track track);
  // The worker started the request `tag`: the answers that arrive until it ends are its own.
  void RequestStarted(uint64_t tag) { m_running = tag; }
  // The worker ended the request `tag`. The track whose live request it was, when that request
  // gave no answer: that track has ended (the exchange failed).
  std::optional<Track> RequestEnded(uint64_t tag);
  // An answer for `track` arrived: true when it answers the track's live request (which then
  // counts as answered), false for an answer to drop.
  bool Accept(Track track);
  // The watchdog of `track` fired: it ends, and answers to its requests are dropped.
  void Expire(Track track) { End(track); }

 private:
  struct TrackState {
    bool busy = false;
    uint64_t live = 0;  // tag of the request the track waits for; 0: none
    bool answered = false;
  };
  TrackState& State(Track track) { return m_tracks[track == Track::kSms ? 0 : 1]; }
  const TrackState& State(Track track) const { return m_tracks[track == Track::kSms ? 0 : 1]; }
  bool TryBegin(Track track);
  void End(Track track) { State(track) = TrackState{}; }

  TrackState m_tracks[2];
  uint64_t m_lastTag = 0;
  uint64_t m_running = 0;  // the request the worker runs now, as far as the window heard
  LoginMode m_mode = LoginMode::kCode;
};

}  // namespace lobby
