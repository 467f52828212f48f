# The element-kind signing key and the signing service's address. The page
# build signs the built-in kinds with the private key and builds its public
# half into the page; the local signing service signs user kinds with the
# same key. A release names the publisher's key; otherwise a development key
# is made once in the build tree (never in the source tree, never committed).
set(KIV_KIND_SIGNING_KEY_FILE "" CACHE FILEPATH
    "ECDSA P-256 private key (PEM) of the publisher that signs element kinds; empty makes a development key in the build tree")
set(KIV_SIGNING_SERVICE_URL "https://signing.kivstrovo.example" CACHE STRING
    "Base address of the kind signing service (the page posts to <address>/get_signature)")

if(KIV_KIND_SIGNING_KEY_FILE)
  if(NOT EXISTS ${KIV_KIND_SIGNING_KEY_FILE})
    message(FATAL_ERROR "KIV_KIND_SIGNING_KEY_FILE names no file: ${KIV_KIND_SIGNING_KEY_FILE}")
  endif()
  set(KIV_KIND_KEY_FILE ${KIV_KIND_SIGNING_KEY_FILE})
else()
  set(_kiv_kind_key_dir ${CMAKE_BINARY_DIR}/keys)
  set(KIV_KIND_KEY_FILE ${_kiv_kind_key_dir}/kind-signing.pem)
  if(NOT EXISTS ${KIV_KIND_KEY_FILE})
    execute_process(
      COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/kind-key.mjs --out-dir ${_kiv_kind_key_dir}
      RESULT_VARIABLE _kiv_rc ERROR_VARIABLE _kiv_err OUTPUT_QUIET)
    if(NOT _kiv_rc EQUAL 0)
      message(FATAL_ERROR "could not make the development kind signing key: ${_kiv_err}")
    endif()
  endif()
endif()

# Also read by the tests that start the local signing service.
set(KIV_KIND_KEY_FILE ${KIV_KIND_KEY_FILE} CACHE INTERNAL "Private key that signs element kinds in this build")

list(APPEND KIV_WEB_BUILD_ENV
  "KIV_KIND_SIGNING_KEY_FILE=${KIV_KIND_KEY_FILE}"
  "KIV_SIGNING_SERVICE_URL=${KIV_SIGNING_SERVICE_URL}")
list(APPEND KIV_WEB_BUILD_DEPENDS ${KIV_KIND_KEY_FILE})
