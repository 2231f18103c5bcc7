# Run by cpack after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS,
# cmake/Packages.cmake): each package is unpacked and built again with dpkg-deb, with
#  - the ldconfig postinst and postrm that CPack writes for a library under /usr/lib taken
#    out (the packaging/triggers file that the libraries' packages carry has dpkg run
#    ldconfig instead); any other maintainer script is an error, none is expected;
#  - "Multi-Arch: same" for the packages in CPACK_DAR_MULTIARCH_SAME;
#  - every file owned by root and no time stamp later than SOURCE_DATE_EPOCH (from the
#    environment, else the changelog's date, CPACK_DAR_SOURCE_DATE_EPOCH), so that two
#    runs give the same bytes.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(epoch "${CPACK_DAR_SOURCE_DATE_EPOCH}")
endif()
find_program(DPKG_DEB dpkg-deb REQUIRED)

# The scripts CPack writes: "ldconfig" for configure (postinst) and remove (postrm).
set(cpack_script "^#!/bin/sh\n\nset -e\n\nif \\[ \"\\$1\" = \"(configure|remove)\" \\]; then\n\tldconfig\nfi\n$")

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(dir "${deb}.d")
  file(REMOVE_RECURSE "${dir}")
  execute_process(COMMAND ${DPKG_DEB} -R "${deb}" "${dir}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script preinst postinst prerm postrm config)
    if(EXISTS "${dir}/DEBIAN/${script}")
      file(READ "${dir}/DEBIAN/${script}" text)
      if(NOT script MATCHES "^post" OR NOT text MATCHES "${cpack_script}")
        message(FATAL_ERROR "${deb}: unexpected maintainer script ${script}:\n${text}")
      endif()
      file(REMOVE "${dir}/DEBIAN/${script}")
    endif()
  endforeach()
  file(READ "${dir}/DEBIAN/control" control)
  if(NOT control MATCHES "(^|\n)Package: ([^\n]+)\n")
    message(FATAL_ERROR "${deb}: no Package field")
  endif()
  if(CMAKE_MATCH_2 IN_LIST CPACK_DAR_MULTIARCH_SAME)
    string(REGEX REPLACE "(Architecture: [^\n]+\n)" "\\1Multi-Arch: same\n" control "${control}")
    if(NOT control MATCHES "\nMulti-Arch: same\n")
      message(FATAL_ERROR "${deb}: no Architecture field to put Multi-Arch after")
    endif()
    file(WRITE "${dir}/DEBIAN/control" "${control}")
  endif()
  file(REMOVE "${deb}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          ${DPKG_DEB} --root-owner-group -Zxz --build "${dir}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${dir}")
endforeach()
