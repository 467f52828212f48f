# Sanitizer builds: every C++ target of the tree, the test suites included, is
# built and linked with the sanitizers that KIV_SANITIZE names. Undefined
# behaviour stops the process, so that a test that meets it fails.
set(KIV_SANITIZE "" CACHE STRING
    "Sanitizers that every C++ target is built with: empty, address,undefined or thread")
if(KIV_SANITIZE)
  if(NOT KIV_SANITIZE MATCHES "^(address|undefined|address,undefined|undefined,address|thread)$")
    message(FATAL_ERROR "KIV_SANITIZE must be empty, address,undefined or thread: ${KIV_SANITIZE}")
  endif()
  add_compile_options(-fsanitize=${KIV_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KIV_SANITIZE})
  if(KIV_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/sanitize-ignorelist.txt)
  endif()
endif()
