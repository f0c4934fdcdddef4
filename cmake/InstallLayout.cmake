# Where an installed copy keeps its files, below the install prefix (the program finds them from
# its own location, app/PathUtil): the executable in bin/, modules and helper programs in
# lib/olvex-interact, read-only data (skins, pictures, "Help.pdf", the meeting stand-in's
# directory of meetings) in share/olvex-interact.
set(OLVEX_INSTALL_BIN_DIR "bin")
set(OLVEX_INSTALL_LIB_DIR "lib/olvex-interact")
set(OLVEX_INSTALL_DATA_DIR "share/olvex-interact")
# The meeting stand-in's directory of meetings, in the data folder (sdk/meeting).
set(OLVEX_INSTALL_MEETING_DIRECTORY "meeting_directory.json")
