# The `package` target: a .deb and an .rpm of the built program in
# <build>/packages, each with its own copy of the executable that records the
# package's kind, and their debug symbols (packaging/make-packages.sh).
# Packages ship the publisher's keys and hosts only: without both key
# settings, with an update feed or signing service that is not https, is
# loopback or lies under .example, with a page from another tree, or from a
# test build, the target refuses, unless KIV_PACKAGE_DEVELOPMENT_KEYS says
# that the packages are for tests.
option(KIV_PACKAGE_DEVELOPMENT_KEYS
  "Let the package target pack development keys and hosts and test builds (for tests only; such packages must not ship)" OFF)

if(KIV_UPDATE_PUBKEY_FILE AND KIV_KIND_SIGNING_KEY_FILE)
  set(_kiv_package_keys publisher)
else()
  set(_kiv_package_keys development)
endif()
set(_kiv_package_flags --keys ${_kiv_package_keys}
  --update-endpoint ${KIV_UPDATE_ENDPOINT} --signing-service ${KIV_SIGNING_SERVICE_URL}
  --bundled-packages ${KIV_WEB_BUNDLED_PACKAGES})
if(KIV_PAGE_FROM_BUILD)
  list(APPEND _kiv_package_flags --page-from-build)
endif()
if(KIV_TEST_BUILD)
  list(APPEND _kiv_package_flags --test-build)
endif()
if(KIV_PACKAGE_DEVELOPMENT_KEYS)
  list(APPEND _kiv_package_flags --allow-development-keys)
endif()

add_custom_target(package
  COMMAND ${CMAKE_SOURCE_DIR}/packaging/make-packages.sh
          --program $<TARGET_FILE:kiv-strovo> --out ${CMAKE_BINARY_DIR}/packages
          --version ${PROJECT_VERSION} ${_kiv_package_flags}
  COMMENT "Making the packages in ${CMAKE_BINARY_DIR}/packages"
  VERBATIM)
add_dependencies(package kiv-strovo)
