# Where `cmake --install` and the Debian package put things (README,
# "Installing"). The presets install under /usr, the package's layout, for
# which GNUInstallDirs gives /etc and /var; another prefix (/usr/local) keeps
# everything beneath it.
include(GNUInstallDirs)

set(LODESTAR_SHARE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/lodestar)         # the shipped world, help, the page
set(LODESTAR_CONFIG_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/lodestar)     # config.ykd, a conffile
set(LODESTAR_STATE_DIR ${CMAKE_INSTALL_FULL_LOCALSTATEDIR}/lib/lodestar) # the data directory
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(LODESTAR_UNIT_DIR /lib/systemd/system)
else()
  set(LODESTAR_UNIT_DIR ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
endif()

# The server finds the installed page from its own directory, so that an
# installed tree serves it wherever it is unpacked (the package test runs it
# from a temporary root).
file(RELATIVE_PATH LODESTAR_WEB_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${LODESTAR_SHARE_DIR}/web)
