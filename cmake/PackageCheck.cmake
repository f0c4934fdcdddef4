# Runs in cpack before the package is made: only a build for users may be packaged.
if(CPACK_OLVEX_SETTINGS_OVERRIDE)
  message(FATAL_ERROR "this build honours the settings override file (OLVEX_SETTINGS_OVERRIDE=ON): "
                      "package a build for users (the 'package' preset, scripts/package.sh)")
endif()
