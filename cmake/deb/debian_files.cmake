# Run by cpack in the package's tree once the programs are installed there
# (CPACK_PRE_BUILD_SCRIPTS), as Debian's own packaging tools would: the
# manual pages compressed, the changelog written for the package's
# maintainer and compressed, the licence in the machine-readable copyright
# file, which takes the place of the plain one.
# Another generator's package (the Windows zip) keeps the tree as installed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

# gzip -9n: best compression, and no name or time inside, so that the same
# tree always makes the same package.
function(qwk_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

file(GLOB pages ${root}/share/man/man*/*.[1-9])
foreach(page IN LISTS pages)
  qwk_gzip(${page})
endforeach()

configure_file(${CPACK_QWK_DEB_SOURCES}/changelog.in ${doc}/changelog @ONLY)
qwk_gzip(${doc}/changelog)
file(COPY ${CPACK_QWK_COPYRIGHT} DESTINATION ${doc}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE ${doc}/LICENSE)
