# The Debian package: `cmake --build build --target package` writes emblo_VERSION_ARCH.deb
# into the build folder. dpkg-shlibdeps finds the libraries the programs link, so the
# dependencies follow whatever Qt and giflib the build machine has.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME emblo)
set(CPACK_PACKAGE_VENDOR "The Emblo developers")
set(CPACK_PACKAGE_CONTACT "The Emblo developers <emblo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "icon editor and icon-library manager")
# Lines of at most 79 characters: with the blank that starts each line in the package,
# they fit 80 columns as dpkg and apt show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Emblo draws 32x32 icons and saves them as .ico files, and manages the icons
inside Windows programs and DLLs, 16-bit modules, .icl libraries and .ico
files. It comes with emblo-lib, a command-line librarian, and a thumbnailer for
file managers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/emblo/emblo)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# strip, which CPACK_STRIP_FILES and `cmake --install --strip` run, keeps the compiler's
# .comment section; Debian's packages leave it out. Install rules run in the order they
# are declared, and this file is included last, so the programs are in place by then.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program $<TARGET_FILE_NAME:emblo> $<TARGET_FILE_NAME:emblo-lib>)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
