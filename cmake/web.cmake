# The page: built with Vite into the build tree, then packed into the asset
# table (one Brotli stream per file plus the script hashes) that is linked
# into the program.
set(KIV_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(KIV_WEB_DIST ${CMAKE_BINARY_DIR}/web-dist)
set(KIV_WEB_STAMP ${CMAKE_BINARY_DIR}/web-dist.stamp)

file(GLOB_RECURSE KIV_WEB_SOURCES CONFIGURE_DEPENDS
  ${KIV_WEB_DIR}/editor/*
  ${KIV_WEB_DIR}/kinds/*
  ${KIV_WEB_DIR}/frame/*
  ${KIV_WEB_DIR}/panels/*
  ${KIV_WEB_DIR}/static/*)
list(FILTER KIV_WEB_SOURCES EXCLUDE REGEX "\\.test\\.ts$")
list(APPEND KIV_WEB_SOURCES
  ${KIV_WEB_DIR}/index.html
  ${KIV_WEB_DIR}/vite.config.ts
  ${KIV_WEB_DIR}/package.json
  ${KIV_WEB_DIR}/package-lock.json)

add_custom_command(
  OUTPUT ${KIV_WEB_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env ${KIV_WEB_BUILD_ENV}
          ${NPM_EXECUTABLE} run --silent build -- --outDir ${KIV_WEB_DIST} --emptyOutDir --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch ${KIV_WEB_STAMP}
  WORKING_DIRECTORY ${KIV_WEB_DIR}
  DEPENDS ${KIV_WEB_SOURCES} ${KIV_WEB_BUILD_DEPENDS}
  COMMENT "Building the page"
  VERBATIM)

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

add_custom_target(kiv_web DEPENDS ${KIV_WEB_STAMP})
