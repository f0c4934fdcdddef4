#!/usr/bin/env bash
# Builds the Debian package: configures the "package" preset (a build for users: no settings
# override, no tests, no benchmarks) in build/package, builds it and makes
# build/package/olvex-interact_<version>_<arch>.deb with cpack. With an Ed25519 private key
# (PEM) the package gets its detached signature beside it (<package>.deb.sig) and, unless
# OLVEX_PUBLISHER_KEYS names others, the packaged program trusts updates signed with that key.
# Usage: scripts/package.sh [SIGNING_KEY.pem]    (OLVEX_JOBS caps the parallel jobs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

key="${1:-${OLVEX_PACKAGE_SIGNING_KEY:-}}"
args=()
if [ -n "$key" ]; then
  key="$(realpath "$key")"
  args+=("-DOLVEX_PACKAGE_SIGNING_KEY=$key")
  if [ -z "${OLVEX_PUBLISHER_KEYS:-}" ]; then
    OLVEX_PUBLISHER_KEYS="$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \n')"
  fi
fi
if [ -n "${OLVEX_PUBLISHER_KEYS:-}" ]; then
  args+=("-DOLVEX_PUBLISHER_KEYS=$OLVEX_PUBLISHER_KEYS")
fi
cmake --preset package "${args[@]}" >/dev/null
cmake --build --preset package -j "${OLVEX_JOBS:-$(nproc)}"
rm -f build/package/olvex-interact_*.deb build/package/olvex-interact_*.deb.sig
(cd build/package && cpack -G DEB >/dev/null)
ls "$root"/build/package/olvex-interact_*.deb
