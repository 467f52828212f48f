# The update key: the publisher's Minisign public key file when one is named,
# otherwise a development key pair made once in the build tree (never in the
# source tree, never committed). The page-independent settings end up in a
# generated header that the configuration reads.
set(KIV_KEY_DIR ${CMAKE_BINARY_DIR}/keys)
file(MAKE_DIRECTORY ${KIV_KEY_DIR})

if(KIV_UPDATE_PUBKEY_FILE)
  set(_kiv_update_pub ${KIV_UPDATE_PUBKEY_FILE})
else()
  set(_kiv_update_pub ${KIV_KEY_DIR}/update.pub)
  set(KIV_UPDATE_SECRET_KEY_FILE ${KIV_KEY_DIR}/update.key)
  if(NOT EXISTS ${_kiv_update_pub})
    find_program(MINISIGN_EXECUTABLE minisign REQUIRED)
    execute_process(
      COMMAND ${MINISIGN_EXECUTABLE} -G -W -p ${_kiv_update_pub} -s ${KIV_UPDATE_SECRET_KEY_FILE}
      RESULT_VARIABLE _kiv_rc OUTPUT_QUIET ERROR_VARIABLE _kiv_err)
    if(NOT _kiv_rc EQUAL 0)
      message(FATAL_ERROR "could not make the development update key: ${_kiv_err}")
    endif()
  endif()
endif()

execute_process(COMMAND base64 -w0 ${_kiv_update_pub}
  OUTPUT_VARIABLE KIV_UPDATE_PUBKEY_BASE64 RESULT_VARIABLE _kiv_rc)
if(NOT _kiv_rc EQUAL 0 OR KIV_UPDATE_PUBKEY_BASE64 STREQUAL "")
  message(FATAL_ERROR "could not read the update public key ${_kiv_update_pub}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kiv_update_pub})
