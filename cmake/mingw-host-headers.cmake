# The analyzer's two header-only libraries, CLI11 and nlohmann-json, for the Windows cross
# build: Debian's copies under /usr/include, which compile for any target. The cross build
# must not see the rest of /usr/include (the host's C library headers would shadow
# mingw-w64's), so a folder of the build holds only links to the two header trees, and a
# config file for each package that find_package is pointed at by <package>_DIR.
# Included by the top-level list file when cross-building for Windows.
set(DAR_HOST_HEADER_ROOT /usr/include CACHE PATH
    "Folder holding the host's CLI/ and nlohmann/ header trees")
set(dar_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${dar_host_headers}/include ${dar_host_headers}/cmake)

# dar_host_header_package(<package> <target> <header tree> <file it must hold>)
function(dar_host_header_package package target tree probe)
  if(NOT EXISTS ${DAR_HOST_HEADER_ROOT}/${tree}/${probe})
    message(FATAL_ERROR "${DAR_HOST_HEADER_ROOT}/${tree}/${probe} not found: the Windows "
                        "build of the analyzer needs the host's ${package} headers "
                        "(scripts/install-deps.sh)")
  endif()
  file(CREATE_LINK ${DAR_HOST_HEADER_ROOT}/${tree} ${dar_host_headers}/include/${tree}
       SYMBOLIC)
  get_filename_component(namespace ${target} NAME_WE)
  file(WRITE ${dar_host_headers}/cmake/${package}Config.cmake
       "# Written by cmake/mingw-host-headers.cmake: ${tree}/ of the host, alone.\n"
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${target} PROPERTIES\n"
       "    INTERFACE_INCLUDE_DIRECTORIES \"${dar_host_headers}/include\"\n"
       "    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES \"${dar_host_headers}/include\")\n"
       "endif()\n")
  set(${package}_DIR ${dar_host_headers}/cmake CACHE PATH "" FORCE)
endfunction()

dar_host_header_package(CLI11 CLI11::CLI11 CLI CLI.hpp)
dar_host_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann json.hpp)
