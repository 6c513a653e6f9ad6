# The Debian package (CPack's DEB generator): `cmake --build build --target
# package` makes build/sorbenta_<version>_<architecture>.deb from the install
# rules. Its library dependencies are computed by dpkg-shlibdeps; the ones
# named below are needed at run time without any library naming them.

if(NOT SORBENTA_DESKTOP)
  return()  # no program, nothing to package
endif()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SORBENTA_DEB_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT SORBENTA_DEB_ARCHITECTURE)
  message(STATUS "dpkg not found: no Debian package")
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorbenta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${SORBENTA_PACKAGE_AUTHOR})
set(CPACK_PACKAGE_CONTACT ${SORBENTA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop app of the Sorbenta conversations service")
set(CPACK_PACKAGE_DESCRIPTION
    "Sorbenta Desktop shows the dashboard of the Sorbenta conversations service in a
window of its own, with a tray icon to open, hide or quit it. sorbenta:// links
and links to the service's pages open their conversation in the window, and the
dashboard can show desktop notifications and start at log-in.")
# The install rules' paths are relative: the package installs under /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "sorbenta_${PROJECT_VERSION}_${SORBENTA_DEB_ARCHITECTURE}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SORBENTA_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SORBENTA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# glib-networking: TLS for the web view's connections, which GIO loads as a
# module at run time, so no library of the program names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The tests make the package afresh in a folder of their own and check it
# (data/tests, tests/desktop).
set(SORBENTA_DEB_FILE_NAME ${CPACK_DEBIAN_FILE_NAME})
set(SORBENTA_DEB_CHECK_DIR ${CMAKE_BINARY_DIR}/package-check)

include(CPack)
