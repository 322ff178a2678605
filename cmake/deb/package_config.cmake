# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE). The
# package names the person who made it; no name is made up for them.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
    message(FATAL_ERROR "no maintainer: configure with -DQWKCONV_MAINTAINER=\"Name <address>\"")
  endif()
  # The Debian files are made in the package's tree before it is packed.
  if(CMAKE_VERSION VERSION_LESS 3.19)
    message(FATAL_ERROR "the Debian package needs cpack 3.19 or later (CPACK_PRE_BUILD_SCRIPTS)")
  endif()
endif()
