# Runs in cpack after the package is made: its detached Ed25519 signature beside it, with the
# key given to the build, as the update window checks it.
if(NOT CPACK_OLVEX_SIGNING_KEY)
  message(STATUS "no OLVEX_PACKAGE_SIGNING_KEY: the package is not signed")
  return()
endif()
# The packages are still in cpack's staging folder here; the signature goes where they end up.
foreach(package ${CPACK_PACKAGE_FILES})
  get_filename_component(name ${package} NAME)
  set(signature ${CPACK_PACKAGE_DIRECTORY}/${name}.sig)
  execute_process(
    COMMAND openssl pkeyutl -sign -inkey ${CPACK_OLVEX_SIGNING_KEY} -rawin -in ${package} -out ${signature}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "signing ${package} failed")
  endif()
  message(STATUS "signed: ${signature}")
endforeach()
