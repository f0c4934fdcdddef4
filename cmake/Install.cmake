# Installing the program (cmake --install) in the layout of cmake/InstallLayout.cmake, and the
# Debian package that CPack makes from the same rules. An installed copy writes nothing into
# its own folders: settings, pictures, logs and downloaded installers are the user's.

# The program finds its shared libraries in lib/olvex-interact, from wherever the prefix is.
set_target_properties(olvex-interact PROPERTIES INSTALL_RPATH "$ORIGIN/../${OLVEX_INSTALL_LIB_DIR}")
install(TARGETS olvex-interact RUNTIME DESTINATION ${OLVEX_INSTALL_BIN_DIR})

# The closed components' stand-ins and the face modules that the program loads, when the build
# has them.
foreach(module olvex_imsdk olvex_sdk_meeting face_GifSmiley face_ImageOleCtrl)
  if(TARGET ${module})
    get_target_property(kind ${module} TYPE)
    if(kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY")
      install(TARGETS ${module} LIBRARY DESTINATION ${OLVEX_INSTALL_LIB_DIR})
    endif()
  endif()
endforeach()

# The live console, where the go-live button looks for it (meeting/LiveConsoleLaunch, under GetLibDir).
install(TARGETS olvex_live_console RUNTIME DESTINATION ${OLVEX_INSTALL_LIB_DIR}/obs64/bin/64bit)

# Read-only data: the skins with their pictures, the help file, and the meeting stand-in's
# directory of meetings (the local back end's sample classes, so that its classes can be entered).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/skin/ DESTINATION ${OLVEX_INSTALL_DATA_DIR}/skin)
install(FILES ${CMAKE_BINARY_DIR}/bin/Help.pdf DESTINATION ${OLVEX_INSTALL_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/tests/backend/sample/classes.json
        DESTINATION ${OLVEX_INSTALL_DATA_DIR} RENAME ${OLVEX_INSTALL_MEETING_DIRECTORY})

# The desktop entry and the icon in the hicolor theme (drawn at build time, packaging/make_icons.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(olvex_icons ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${olvex_icons}/256x256/apps/olvex-interact.png
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/make_icons.py ${olvex_icons}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/make_icons.py ${CMAKE_SOURCE_DIR}/tests/lobby/skin_drawing.py
  COMMENT "Drawing the desktop icons")
add_custom_target(desktop_icons ALL DEPENDS ${olvex_icons}/256x256/apps/olvex-interact.png)
install(DIRECTORY ${olvex_icons}/ DESTINATION share/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/olvex-interact.desktop DESTINATION share/applications)

# The Debian package. Its program must be a build for users: one that honours the settings
# override file could be pointed at another back end and another publisher key.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "olvex-interact")
set(CPACK_PACKAGE_VERSION "${OLVEX_FILE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Olvex")
set(CPACK_PACKAGE_CONTACT "Olvex <support@olvex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Olvex Interact: live online classes of your organisation")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(OLVEX_PACKAGE_SIGNING_KEY "" CACHE FILEPATH
    "Ed25519 private key (PEM) that signs the package (<package>.sig, 64 raw bytes); empty: no signature")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageCheck.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageSign.cmake)
set(CPACK_OLVEX_SETTINGS_OVERRIDE "${OLVEX_SETTINGS_OVERRIDE}")
set(CPACK_OLVEX_SIGNING_KEY "${OLVEX_PACKAGE_SIGNING_KEY}")
include(CPack)
