# The install rules and the Debian package (`make package`, README
# "Installing"). The data directory, under /var/lib, holds the players' files;
# links there lead to the configuration in /etc and the shipped world in
# /usr/share, so that the server's rule, the data directory is the directory
# of its configuration file, holds.
if(NOT TARGET lodestar)
  return()  # the clang builds make no programs
endif()

install(TARGETS lodestar lodestar-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/lodestar-backup DESTINATION ${CMAKE_INSTALL_SBINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/zones/ DESTINATION ${LODESTAR_SHARE_DIR}/zones
        FILES_MATCHING PATTERN "*.ykd")
install(FILES ${PROJECT_SOURCE_DIR}/data/help.ykd ${PROJECT_SOURCE_DIR}/data/socials.ykd
        DESTINATION ${LODESTAR_SHARE_DIR})
# The page and xterm.js as web/CMakeLists.txt stages them.
install(DIRECTORY ${PROJECT_BINARY_DIR}/web/ DESTINATION ${LODESTAR_SHARE_DIR}/web
        FILES_MATCHING PATTERN "*.html" PATTERN "*.js" PATTERN "*.css" PATTERN "CMakeFiles" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/config.ykd DESTINATION ${LODESTAR_CONFIG_DIR})

# The data directory's links (absolute, as Debian wants links between
# top-level directories).
set(links ${PROJECT_BINARY_DIR}/package/state)
file(MAKE_DIRECTORY ${links})
foreach(pair "config.ykd=${LODESTAR_CONFIG_DIR}/config.ykd" "zones=${LODESTAR_SHARE_DIR}/zones"
             "help.ykd=${LODESTAR_SHARE_DIR}/help.ykd" "socials.ykd=${LODESTAR_SHARE_DIR}/socials.ykd")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 target)
  file(CREATE_LINK ${target} ${links}/${name} SYMBOLIC)
  install(FILES ${links}/${name} DESTINATION ${LODESTAR_STATE_DIR})
endforeach()

# Type=notify needs the server to tell systemd it is ready (libsystemd).
if(SYSTEMD_FOUND)
  set(LODESTAR_SERVICE_TYPE notify)
else()
  set(LODESTAR_SERVICE_TYPE simple)
endif()
set(LODESTAR_BINARY ${CMAKE_INSTALL_FULL_BINDIR}/lodestar)
set(LODESTAR_CHECK ${CMAKE_INSTALL_FULL_BINDIR}/lodestar-check)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lodestar.service.in ${PROJECT_BINARY_DIR}/package/lodestar.service @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/lodestar.service DESTINATION ${LODESTAR_UNIT_DIR})

# The changelog and the manual pages, compressed as Debian wants them.
function(lodestar_gzip source dest)
  get_filename_component(name ${source} NAME)
  execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${PROJECT_BINARY_DIR}/package/${name}.gz
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${PROJECT_BINARY_DIR}/package/${name}.gz DESTINATION ${dest})
endfunction()
set(doc ${CMAKE_INSTALL_DATADIR}/doc/lodestar)
lodestar_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${doc})
foreach(page lodestar.8 lodestar-check.1 lodestar-backup.8)
  string(REGEX REPLACE ".*\\." "" section ${page})
  lodestar_gzip(${PROJECT_SOURCE_DIR}/packaging/man/${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/data/zones/README.md DESTINATION ${doc} RENAME zones.md)

# Installing builds nothing: `make package` builds the programs and the page
# first, and the tests pack a build that is already made.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)


set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lodestar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-user text adventure server")
set(CPACK_PACKAGE_DESCRIPTION
    "Lodestar is a multi-user text adventure server: one long-running process\n"
    "holds a shared world of locations and objects loaded from zone files, and\n"
    "many people connect at once over telnet, TLS or a web browser to play a\n"
    "character in it. The package ships a small harbour-town world, runs the\n"
    "server as a hardened systemd service and restarts it in place (players\n"
    "stay connected) on reload.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lodestar maintainers <maintainers@lodestar.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: adduser for postinst, procps for the unit's /bin/kill
# (a minimal Debian lacks it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, procps")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openssl")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/conffiles ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/prerm ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
