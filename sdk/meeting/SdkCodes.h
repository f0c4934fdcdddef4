// The stand-in's return codes besides 0 (success).
#pragma once

namespace zhumu_standin {

constexpr int kErrInvalidArgument = 1;  // a null or malformed record, an unused slot
constexpr int kErrNotInitialised = 2;   // Zhumu_InitSDK has not succeeded
constexpr int kErrNotAuthenticated = 3; // the SDK has not been authenticated
constexpr int kErrWrongState = 4;       // e.g. an account join without a logged-in account
constexpr int kAuthRefused = 1;         // onAuthResult for a key or secret that is not the build's

}  // namespace zhumu_standin
