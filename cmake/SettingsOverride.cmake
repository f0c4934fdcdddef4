# Whether a build honours the OLVEX_BUILD_SETTINGS override file unless told otherwise: only a
# Debug build, which is a developer's. Every other build type (Release, RelWithDebInfo, Debian's
# "None", no type at all) may be the one users get, and the file could swap the trusted CA bundle
# and the installer's publisher keys. The test command, the run command and the benchmarks pass
# -DOLVEX_SETTINGS_OVERRIDE=ON for their release builds.
function(olvex_settings_override_default build_type out)
  if(build_type STREQUAL "Debug")
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()
