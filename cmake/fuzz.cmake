# The fuzz tree: every library is built with libFuzzer's coverage hooks and
# AddressSanitizer + UndefinedBehaviorSanitizer, so the parsers under test
# report faults from inside the program's own code. Any undefined behaviour
# stops the run, which libFuzzer records as a crash with its input. Only the
# fuzz targets and the libraries they link are meant to be built here
# (tests/fuzz/run.sh); the page is never built. Assertions stay on, the
# JSON library's own checks included.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KIV_FUZZ needs clang's libFuzzer: configure with CXX=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -UNDEBUG)
add_link_options(-fsanitize=address,undefined)
