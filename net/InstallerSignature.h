// The installer's trust check: a detached Ed25519 signature (64 raw bytes) over the file's bytes,
// made by one of the publisher keys of the build settings (hex, 32 bytes each). A signature
// that is valid for any other key is refused.
#pragma once

#include <string>
#include <vector>

enum class SignatureVerdict {
  kValid,
  kNoKeys,            // the build names no publisher key
  kBadKeyList,        // an entry is not 64 hex digits: the whole list is refused
  kBadSignature,      // not 64 bytes (missing, empty, short, long)
  kUnreadable,        // the file could not be read
  kNotVerified,       // no publisher key verifies it
};

// Verifies the bytes of the open regular file `fd` (read from its start, the offset is not
// used). The caller keeps the descriptor, so the file it later starts is the one checked.
SignatureVerdict VerifyInstallerSignature(int fd, const std::string& signature,
                                          const std::vector<std::string>& publisherKeysHex);

// The verdict in a word, for the log.
const char* SignatureVerdictName(SignatureVerdict verdict);
