# Hardening: every tree but the sanitizer and fuzz trees (whose runtimes
# bring their own checks) and Debug trees (fortified calls need optimisation)
# is built with the distribution's hardening flags, as dpkg-buildflags gives
# them with every hardening feature on, or else the same set by hand. The
# build type keeps its own optimisation level; the debug information stays,
# for the packages' debug symbols.
set(KIV_HARDENING_FLAGS "")
set(KIV_HARDENING_LINK_FLAGS "")
if(NOT KIV_SANITIZE AND NOT KIV_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(DPKG_BUILDFLAGS_EXECUTABLE dpkg-buildflags)
  if(DPKG_BUILDFLAGS_EXECUTABLE)
    foreach(_kiv_kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS_EXECUTABLE} --get ${_kiv_kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE _kiv_flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE _kiv_rc)
      if(NOT _kiv_rc EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${_kiv_kind} failed")
      endif()
      separate_arguments(_kiv_flags UNIX_COMMAND "${_kiv_flags}")
      list(FILTER _kiv_flags EXCLUDE REGEX "^-O")
      if(_kiv_kind STREQUAL "LDFLAGS")
        list(APPEND KIV_HARDENING_LINK_FLAGS ${_kiv_flags})
      else()
        list(APPEND KIV_HARDENING_FLAGS ${_kiv_flags})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES KIV_HARDENING_FLAGS)
  else()
    set(KIV_HARDENING_FLAGS -g -fstack-protector-strong -D_FORTIFY_SOURCE=2)
    set(KIV_HARDENING_LINK_FLAGS -Wl,-z,relro -Wl,-z,now)
  endif()
  # Control-flow protection and position independence, where the
  # distribution's set leaves them to the compiler's defaults.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"
     AND NOT KIV_HARDENING_FLAGS MATCHES "-fcf-protection")
    list(APPEND KIV_HARDENING_FLAGS -fcf-protection)
  endif()
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  add_compile_options(${KIV_HARDENING_FLAGS})
  add_link_options(${KIV_HARDENING_LINK_FLAGS})
  message(STATUS "Hardening: ${KIV_HARDENING_FLAGS} ${KIV_HARDENING_LINK_FLAGS}")
endif()
