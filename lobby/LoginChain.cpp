/*
 * Turns reply codes into box texts, picks the next login step, and tracks which request each of
 * the two tracks waits for. A track is begun, gets a tag from NextRequest for each step, and stays
 * busy across accepted answers until it is ended. The worker's start and end reports must reach
 * the gate in order with the answers, since Accept compares the running tag with the live one.
 */
#include "lobby/LoginChain.h"

#include "lobby/LobbyTexts.h"
#include "lobby/LoginRules.h"

namespace lobby {

namespace {

const char16_t* DefaultText(ResultKind kind) {
  switch (kind) {
    case ResultKind::kCompanyInfo: return texts::kCompanyInfoFailed;
    case ResultKind::kSmsCode: return texts::kSmsFailed;
    case ResultKind::kUserSig: return texts::kUserSigFailed;
    case ResultKind::kUserInfo: return texts::kUserInfoFailed;
    case ResultKind::kLoginByCode: return texts::kCodeLoginRefused;
    case ResultKind::kLoginByPwd: return texts::kPwdLoginRefused;
  }
  return u"";
}

}  // namespace

Verdict JudgeResult(ResultKind kind, int32_t code, const std::string& message) {
  if (code == 0) return {true, {}};
  // Tested before 211, so a login refused with 211 shows its own refusal and not the expired text.
  if (kind == ResultKind::kLoginByCode || kind == ResultKind::kLoginByPwd) {
    return {false, DefaultText(kind)};
  }
  if (code == 211) return {false, texts::kLoginExpired};
  if (kind == ResultKind::kSmsCode && code == 1001) return {false, texts::kSmsAlreadySent};
  return {false, FailureText(message, DefaultText(kind), code)};
}

NextStep AfterUserHasLogin(bool hasToken, LoginMode mode) {
  if (hasToken) return NextStep::kAskSecondLogin;
  return mode == LoginMode::kPassword ? NextStep::kLoginByPassword : NextStep::kLoginByCode;
}

NextStep AfterSecondLoginAnswer(bool ok, LoginMode mode) {
  if (!ok) return NextStep::kStop;
  return mode == LoginMode::kPassword ? NextStep::kLoginByPassword : NextStep::kLoginByCode;
}

bool LoginGate::TryBegin(Track track) {
  TrackState& s = State(track);
  if (s.busy) return false;
  // Clears the previous attempt's tag; with live at 0, Accept refuses answers until NextRequest is
  // called.
  s = TrackState{};
  s.busy = true;
  return true;
}

bool LoginGate::TryBeginLogin(LoginMode mode) {
  if (!TryBegin(Track::kLogin)) return false;
  m_mode = mode;
  return true;
}

uint64_t LoginGate::NextRequest(Track track) {
  TrackState& s = State(track);
  if (!s.busy) return 0;
  // Both tracks draw from one counter, so they never share a tag, and the first tag is 1 because 0
  // means none.
  s.live = ++m_lastTag;
  s.answered = false;
  return s.live;
}

std::optional<Track> LoginGate::RequestEnded(uint64_t tag) {
  if (m_running == tag) m_running = 0;
  for (Track track : {Track::kSms, Track::kLogin}) {
    const TrackState& s = State(track);
    // An answered request ends without ending its track. If request 4 was answered and the next
    // step took tag 5, the end of 4 matches nothing.
    if (s.busy && s.live == tag && !s.answered) {
      End(track);
      return track;
    }
  }
  return std::nullopt;
}

bool LoginGate::Accept(Track track) {
  TrackState& s = State(track);
  if (!s.busy || s.live == 0 || s.answered || m_running != s.live) return false;
  s.answered = true;
  return true;
}

}  // namespace lobby
