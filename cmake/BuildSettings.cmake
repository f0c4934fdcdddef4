# Settings of the build. Every value here is a placeholder or points at the local back end of
# tests/backend, so a default build runs its main road on a fresh machine. No real secret is
# committed: a release build passes its own values with -D<NAME>=<value>.

# Version of the executable file (the update check compares it); the displayed version is a
# constant of the program and differs from it.
set(OLVEX_FILE_VERSION "1.0.5.3" CACHE STRING "File version of the executable, four numbers")

# The three back-end environments: HTTPS host (host[:port]), tenant-domain suffix, IM application id.
set(OLVEX_HOST_PRODUCTION "localhost:18443" CACHE STRING "Back-end host of the production environment")
set(OLVEX_HOST_SECOND     "localhost:18443" CACHE STRING "Back-end host of the second environment")
set(OLVEX_HOST_TEST       "localhost:18443" CACHE STRING "Back-end host of the test environment")
set(OLVEX_SUFFIX_PRODUCTION ".olvex.example"      CACHE STRING "Tenant-domain suffix of production")
set(OLVEX_SUFFIX_SECOND     ".second.olvex.example" CACHE STRING "Tenant-domain suffix of the second environment")
set(OLVEX_SUFFIX_TEST       ".test.olvex.example" CACHE STRING "Tenant-domain suffix of the test environment ('.test' + production suffix)")
set(OLVEX_IM_APPID_PRODUCTION "1400000001" CACHE STRING "IM application id of production")
set(OLVEX_IM_APPID_SECOND     "1400000002" CACHE STRING "IM application id of the second environment")
set(OLVEX_IM_APPID_TEST       "1400000003" CACHE STRING "IM application id of the test environment")

# The IM SDK's message broker (MQTT 5): host and port. The run command and the tests start a
# Mosquitto broker on loopback; a deployment points this at its broker cluster.
set(OLVEX_IM_BROKER_HOST "127.0.0.1" CACHE STRING "IM message broker host")
set(OLVEX_IM_BROKER_PORT "18883" CACHE STRING "IM message broker port")

# The class chat group used until a class names its own (18 digits).
set(OLVEX_DEFAULT_GROUP_ID "100000000000000001" CACHE STRING "Default IM group id")

# Meeting SDK: application key and secret (36 letters and digits each), vendor URLs.
set(OLVEX_SDK_KEY    "000000000000000000000000000000000000" CACHE STRING "Meeting SDK application key (placeholder)")
set(OLVEX_SDK_SECRET "000000000000000000000000000000000000" CACHE STRING "Meeting SDK application secret (placeholder)")
set(OLVEX_VENDOR_WEB_DOMAIN "https://meeting.vendor.invalid" CACHE STRING "Meeting vendor's web domain")
set(OLVEX_VENDOR_SUPPORT_URL "https://support.vendor.invalid" CACHE STRING "Meeting vendor's support URL")

# Installer signatures: hex Ed25519 public keys of the publisher, comma separated.
set(OLVEX_PUBLISHER_KEYS "" CACHE STRING "Publisher Ed25519 public keys (hex, comma separated)")

# Trusted certificate authorities for HTTPS: a PEM bundle path; empty means the system's store.
set(OLVEX_CA_BUNDLE "" CACHE STRING "CA bundle for HTTPS (empty: the system's)")

configure_file(${CMAKE_SOURCE_DIR}/cmake/templates/BuildDefaults.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildDefaults.h @ONLY)
