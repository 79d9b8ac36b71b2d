# The flags Debian builds its packages with, as dpkg-buildflags gives them with every
# hardening feature on: _FORTIFY_SOURCE, the strong stack protector, format checks,
# read-only relocations and immediate binding. The package build turns this on
# (scripts/check_package.sh); other builds keep their own flags.
# The optimisation and debug levels stay the build type's: dpkg-buildflags' -g -O2 are
# left out, so a Release build keeps -O3 and its warnings.
option(EMBLO_DEBIAN_FLAGS "Build with the hardening flags of dpkg-buildflags, as the package is built" OFF)
if(EMBLO_DEBIAN_FLAGS)
  if(EMBLO_SANITIZE OR EMBLO_FUZZ)
    # The sanitizers do not see into all of _FORTIFY_SOURCE's checked functions.
    message(FATAL_ERROR "EMBLO_DEBIAN_FLAGS is for the package build; turn off EMBLO_SANITIZE and EMBLO_FUZZ.")
  endif()
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  function(emblo_dpkg_buildflags kind out)
    # Run in the source folder, so -ffile-prefix-map maps it to "." and the programs do
    # not carry this machine's paths.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "DEB_${kind}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${flags}" PARENT_SCOPE)
  endfunction()
  emblo_dpkg_buildflags(CPPFLAGS cppflags)
  emblo_dpkg_buildflags(CXXFLAGS cxxflags)
  emblo_dpkg_buildflags(LDFLAGS ldflags)
  # Ahead of the build type's flags, which come later on the command line and so win.
  string(PREPEND CMAKE_CXX_FLAGS "${cppflags} ${cxxflags} ")
  string(PREPEND CMAKE_EXE_LINKER_FLAGS "${ldflags} ")
  message(STATUS "Debian's build flags: ${cppflags} ${cxxflags} | ${ldflags}")
endif()
