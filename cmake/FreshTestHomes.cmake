# Empties the private homes of the tests (HOMES: the folders, separated by "|") and makes each
# one's configuration, cache and data folders, as a fresh user account has them.
string(REPLACE "|" ";" homes "${HOMES}")
foreach(home ${homes})
  file(REMOVE_RECURSE ${home})
  file(MAKE_DIRECTORY ${home}/.config ${home}/.cache ${home}/.local/share)
endforeach()
