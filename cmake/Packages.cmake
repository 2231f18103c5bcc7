# The packages a user installs, made with CPack from the install rules (cmake/Packaging.cmake):
#   Linux:   cpack --preset default  ->  Debian packages split as Debian's own library
#            packages are, one per install component (VERSION is the project's, -1 the
#            packaging revision):
#              libdar4410-1     runtime  libdar4410.so.1 (named after its SONAME)
#              libvudu4410      datalib  the stand-in data library libvudu4410.so
#              libdar4410-dev   dev      headers, the .so link, CMake and pkg-config files
#              dar4410          tool     the analyzer, its manual page, completion, data
#              python3-dar4410  python   the Python module (with DAR_PYTHON)
#   Windows: cpack --preset windows  ->  dar4410-VERSION-win32.zip (the install tree in a
#            folder of that name)
# The version is the project's (cmake/Version.cmake).

# The maintainer, in every package's control file and in the changelog; set it to the
# address that answers for a build that is shipped (-DDAR_PACKAGE_CONTACT="Name <address>").
set(DAR_PACKAGE_CONTACT "DAR4410 maintainers <maintainers@users.noreply.c-seed-6bf1f2b4.example>"
    CACHE STRING "Maintainer of the Debian packages, as Name <address>")
# The earlier default, on localhost, is no address: a build configured with it gets this one.
if(DAR_PACKAGE_CONTACT STREQUAL "DAR4410 maintainers <dar4410@localhost>")
  set_property(CACHE DAR_PACKAGE_CONTACT PROPERTY VALUE
               "DAR4410 maintainers <maintainers@users.noreply.c-seed-6bf1f2b4.example>")
endif()

set(CPACK_PACKAGE_NAME dar4410)
set(CPACK_PACKAGE_VERSION ${DAR_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${DAR_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME dar4410-${DAR_VERSION}-win32)
  # Unpacks into a folder dar4410-VERSION-win32/ instead of scattering bin/, lib/, ...
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  # NAME_VERSION_ARCH.deb, the architecture from dpkg; VERSION with the packaging revision,
  # so that the changelog is the Debian one (changelog.Debian.gz) of a non-native package.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(DAR_DEB_VERSION ${DAR_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  set(CPACK_DEBIAN_PACKAGE_SOURCE dar4410)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  # Each description's first line is its package's summary: CPack prepends the common
  # summary to it unless that is CPack's default text.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

  # The run-time package is named after the library's SONAME (libdar4410.so.1: the name
  # ends in a digit, so a hyphen before the version), as Debian names its own.
  set(dar_runtime_package libdar4410-${PROJECT_VERSION_MAJOR})
  set(dar_packages runtime:${dar_runtime_package} datalib:libvudu4410 dev:libdar4410-dev
                   tool:dar4410)
  if(DAR_PYTHON)
    list(APPEND dar_packages python:python3-dar4410)
  endif()

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${dar_runtime_package})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Four-wavelength fibre analysis library (run-time library)
Chromatic dispersion and spectral attenuation analysis of four-wavelength
fibre measurements: the shared library libdar4410.so.1. It reads the
measurement through the data library libvudu4410.so (package libvudu4410, or
a data library installed in its place).")
  # Unversioned: any package that provides the data library will do (docs/library.md, "Swapping
  # the stand-in for a real data library").
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS libvudu4410)

  set(CPACK_DEBIAN_DATALIB_PACKAGE_NAME libvudu4410)
  set(CPACK_DEBIAN_DATALIB_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_DATALIB_DESCRIPTION "Stand-in measurement data library for DAR4410
The data library libvudu4410.so that libdar4410 is linked against: the sixteen
functions of the instrument's data library over a measurement held in memory,
and a control interface (vudu4410_sim.h) to load one. The instrument maker's
library takes its place on a measuring system.")

  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libdar4410-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEV_DEPENDS runtime)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS libvudu4410)
  set(CPACK_DEBIAN_DEV_DESCRIPTION "Four-wavelength fibre analysis library (development files)
The headers dar4410.h, dar4410_version.h, vudu4410.h and vudu4410_sim.h, the
link libdar4410.so, the pkg-config file dar4410.pc and the CMake package
(find_package(dar4410) gives dar4410::dar4410).")

  set(CPACK_DEBIAN_TOOL_PACKAGE_NAME dar4410)
  set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION science)
  set(CPACK_COMPONENT_TOOL_DEPENDS runtime)
  # The archive's SQLite (libsqlite3-0) and PostgreSQL client (libpq5) are loaded when an
  # archive is opened, not linked, so dpkg-shlibdeps cannot see them: named here, SQLite at
  # the least version the build requires (its SQL), libpq at the least version of its
  # symbols file for the functions called. report --pdf prints through headless Chromium;
  # every other command runs without it. A plant's PostgreSQL server is its own.
  set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libvudu4410, libsqlite3-0 (>= 3.35), libpq5 (>= 8.4~)")
  set(CPACK_DEBIAN_TOOL_PACKAGE_SUGGESTS "chromium, postgresql")
  set(CPACK_DEBIAN_TOOL_DESCRIPTION "Four-wavelength fibre measurement analyzer
The command-line analyzer dar4410: chromatic dispersion and spectral
attenuation of fibre measurements, verdicts against limits files, reports
in HTML and, through Chromium, in PDF, and an archive of every measurement,
result and verdict in SQLite or PostgreSQL with each fibre's history.
With its manual page, bash completion, example measurements, the JSON schemas
and the limits files under /usr/share/dar4410.")

  if(DAR_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-dar4410)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Four-wavelength fibre analysis for Python 3
import dar4410 gives the analyzer's reading, analysis and results from Python,
every number the one dar4410 cd --json prints, graphs as numpy arrays.")
    # The extension is built for this minor version of the system's python3.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "libvudu4410, python3 (>= ${DAR_PYTHON_VERSION}), python3 (<< ${DAR_PYTHON_NEXT_VERSION}), python3-numpy")
    # dar4410.archive: DataFrames need pandas, a PostgreSQL archive psycopg2, dask's
    # partitioned reading SQLAlchemy.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS
        "python3-pandas, python3-psycopg2, python3-dask, python3-sqlalchemy")
  endif()

  # Depends on the C and C++ run-times computed by dpkg-shlibdeps from the binaries; the
  # project's own libraries are resolved in the build tree, the dependencies on their
  # packages are the ones above. A shlibs file for libdar4410.so.1 (the stand-in's
  # unversioned SONAME has none: shlibs names a library by name and version).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${PROJECT_BINARY_DIR}/src ${PROJECT_BINARY_DIR}/sim)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # Binaries without their symbol tables, as Debian ships them.
  set(CPACK_STRIP_FILES ON)
  # The libraries' packages ask dpkg to run ldconfig once, after the whole installation,
  # through its trigger, as Debian's own do; no maintainer scripts. CPack writes ldconfig
  # scripts for any package with a library under /usr/lib: packaging/finish-debs.cmake
  # takes them out again and adds the Multi-Arch field, which CPack does not write.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
  set(CPACK_DEBIAN_DATALIB_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/finish-debs.cmake)
  # Multi-Arch: same for the libraries and their -dev package, whose files of one
  # architecture (under lib/<multiarch>) and shared ones (identical headers) can be
  # installed beside another architecture's.
  set(CPACK_DAR_MULTIARCH_SAME ${dar_runtime_package} libvudu4410 libdar4410-dev)

  # The changelog (packaging/changelog.in, its top entry this version with the maintainer
  # above), compressed without name or time stamp; its date is the packages' time stamp
  # unless SOURCE_DATE_EPOCH says otherwise, so that two runs give the same bytes.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
                 ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
  file(READ ${PROJECT_BINARY_DIR}/packaging/changelog.Debian dar_changelog)
  if(NOT dar_changelog MATCHES "\n -- [^\n]*>  ([^\n]+)\n")
    message(FATAL_ERROR "packaging/changelog.in: no trailer line with a date")
  endif()
  execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s OUTPUT_VARIABLE CPACK_DAR_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
    COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
    COMMENT "changelog.Debian.gz for the Debian packages" VERBATIM)
  add_custom_target(dar4410_deb_changelog ALL
                    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
  # Each package's /usr/share/doc/<package>/ holds the copyright file and the changelog,
  # and /usr/share/lintian/overrides/<package> the lintian tags it is known to raise, each
  # with its reason (packaging/lintian/<component>).
  foreach(pair IN LISTS dar_packages)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
                  ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    if(EXISTS ${PROJECT_SOURCE_DIR}/packaging/lintian/${component})
      install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/${component}
              DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
              COMPONENT ${component})
    endif()
  endforeach()
endif()

include(CPack)
