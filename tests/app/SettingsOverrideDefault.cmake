# cmake -P: only a Debug build honours the settings override unless told otherwise; every other
# build type, none at all included, is taken for a build meant for users.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SettingsOverride.cmake)
olvex_settings_override_default("Debug" got)
if(NOT got)
  message(FATAL_ERROR "a Debug build does not honour the override by default")
endif()
foreach(type Release RelWithDebInfo MinSizeRel None "")
  olvex_settings_override_default("${type}" got)
  if(got)
    message(FATAL_ERROR "build type '${type}' honours the override by default")
  endif()
endforeach()
