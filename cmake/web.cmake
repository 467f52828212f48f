# The page: built with Vite into the build tree, then packed into the asset
# table (one Brotli stream per file plus the script hashes) that is linked
# into the program.

# Packs a folder of built files into a C++ source that defines one table.
#   kiv_asset_table(<output.cpp> <input dir> <C++ symbol> <depends...>)
function(kiv_asset_table output input symbol)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen-assets.mjs
            --input ${input} --output ${output} --symbol ${symbol}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen-assets.mjs ${ARGN}
    COMMENT "Packing ${input} into the asset table"
    VERBATIM)
endfunction()

# KIV_PAGE_FROM_BUILD names another build tree whose built page this tree
# packs instead of building the page again (the sanitizer trees take
# build/test's); that tree's kiv_web target builds it first.
set(KIV_PAGE_FROM_BUILD "" CACHE PATH
    "Build tree whose built page is packed instead of building the page here; empty builds it")
set(KIV_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
if(KIV_PAGE_FROM_BUILD)
  get_filename_component(_kiv_page_tree ${KIV_PAGE_FROM_BUILD} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  set(KIV_WEB_DIST ${_kiv_page_tree}/web-dist)
  set(KIV_WEB_STAMP ${_kiv_page_tree}/web-dist.stamp)
  set(KIV_WEB_BUNDLED_PACKAGES ${_kiv_page_tree}/web-bundled-packages.json)
  if(NOT EXISTS ${KIV_WEB_STAMP})
    message(FATAL_ERROR "KIV_PAGE_FROM_BUILD: ${_kiv_page_tree} has no built page; build its kiv_web target first")
  endif()
  add_custom_target(kiv_web)
else()
  set(KIV_WEB_DIST ${CMAKE_BINARY_DIR}/web-dist)
  set(KIV_WEB_STAMP ${CMAKE_BINARY_DIR}/web-dist.stamp)
  # The npm packages that the built page carries, as the bundler saw them
  # (the packages' copyright file names them).
  set(KIV_WEB_BUNDLED_PACKAGES ${CMAKE_BINARY_DIR}/web-bundled-packages.json)
  list(APPEND KIV_WEB_BUILD_ENV "KIV_WEB_BUNDLED_PACKAGES=${KIV_WEB_BUNDLED_PACKAGES}")

  file(GLOB_RECURSE KIV_WEB_SOURCES CONFIGURE_DEPENDS
    ${KIV_WEB_DIR}/editor/*
    ${KIV_WEB_DIR}/kinds/*
    ${KIV_WEB_DIR}/frame/*
    ${KIV_WEB_DIR}/panels/*
    ${KIV_WEB_DIR}/static/*
    ${KIV_WEB_DIR}/build/*)
  list(FILTER KIV_WEB_SOURCES EXCLUDE REGEX "\\.test\\.ts$")
  list(APPEND KIV_WEB_SOURCES
    ${KIV_WEB_DIR}/index.html
    ${KIV_WEB_DIR}/vite.config.ts
    ${KIV_WEB_DIR}/package.json
    ${KIV_WEB_DIR}/package-lock.json)

  add_custom_command(
    OUTPUT ${KIV_WEB_STAMP} ${KIV_WEB_BUNDLED_PACKAGES}
    COMMAND ${CMAKE_COMMAND} -E env ${KIV_WEB_BUILD_ENV}
            ${NPM_EXECUTABLE} run --silent build -- --outDir ${KIV_WEB_DIST} --emptyOutDir --logLevel warn
    COMMAND ${CMAKE_COMMAND} -E touch ${KIV_WEB_STAMP}
    WORKING_DIRECTORY ${KIV_WEB_DIR}
    DEPENDS ${KIV_WEB_SOURCES} ${KIV_WEB_BUILD_DEPENDS}
    COMMENT "Building the page"
    VERBATIM)

  add_custom_target(kiv_web DEPENDS ${KIV_WEB_STAMP})
endif()
