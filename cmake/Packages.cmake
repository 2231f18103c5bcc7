# The packages a user installs, made with CPack from the install rules (cmake/Packaging.cmake):
#   Linux:   cpack --preset default  ->  dar4410_VERSION_ARCH.deb (the library, its headers,
#            CMake and pkg-config files, the analyzer, the examples) and, with DAR_PYTHON,
#            python3-dar4410_VERSION_ARCH.deb (the Python module)
#   Windows: cpack --preset windows  ->  dar4410-VERSION-win32.zip (the install tree in a
#            folder of that name)
# The version is the project's (cmake/Version.cmake).
set(DAR_PACKAGE_CONTACT "DAR4410 maintainers <dar4410@localhost>"
    CACHE STRING "Maintainer named in the Debian package")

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
  # NAME_VERSION_ARCH.deb, the architecture from dpkg.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  # Below the summary line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Chromatic dispersion and spectral attenuation analysis of four-wavelength fibre\n\
measurements: the shared library libdar4410.so with its header, CMake package and\n\
pkg-config file, the stand-in measurement data library that it is linked against, the\n\
command-line analyzer dar4410 and example measurements.")
  # Depends computed by dpkg-shlibdeps from the binaries; the package's own libraries
  # are found through their $ORIGIN run paths. A shlibs file for the libraries, and the
  # ldconfig trigger that goes with it.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # Binaries without their symbol tables, as Debian ships them.
  set(CPACK_STRIP_FILES ON)
  if(DAR_PYTHON)
    # A second package from the same run: python3-dar4410, the Python module (component
    # python), depending on this version of the first (everything else).
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME dar4410)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-dar4410)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(CPACK_COMPONENT_PYTHON_DEPENDS library)
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "The Python module: import dar4410 gives the analyzer's reading, analysis and results from Python, every number\n\
the one dar4410 cd --json prints, graphs as numpy arrays.")
    # dpkg-shlibdeps resolves the module's own libraries in the build tree; the dependency
    # on their package is the component dependency above.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        ${PROJECT_BINARY_DIR}/src ${PROJECT_BINARY_DIR}/sim)
    # The extension is built for this minor version of the system's python3.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${DAR_PYTHON_VERSION}), python3 (<< ${DAR_PYTHON_NEXT_VERSION}), python3-numpy")
  endif()
endif()

include(CPack)
