# The project's version (project(VERSION) in CMakeLists.txt) is the one source of every
# version the build writes: the public header dar4410_version.h, the shared library's
# SONAME, the CMake package's version file, the packages' names and the Windows version
# resources. DAR_VERSION is the variable to use for any other, such as a program's
# --version.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "project version ${PROJECT_VERSION}: MAJOR.MINOR.PATCH expected")
endif()
foreach(part MAJOR MINOR PATCH)
  # A Windows version resource holds each number in 16 bits.
  if(PROJECT_VERSION_${part} GREATER 65535)
    message(FATAL_ERROR "project version ${PROJECT_VERSION}: ${part} above 65535")
  endif()
endforeach()
set(DAR_VERSION ${PROJECT_VERSION})

# The generated headers' folder, on the include path of every target that includes
# dar4410.h and installed beside it.
set(DAR_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/include/dar4410_version.h.in
               ${DAR_GENERATED_INCLUDE_DIR}/dar4410_version.h @ONLY)

# What Windows' file properties show as the description of each of the project's files.
set(DAR_FILE_DESCRIPTION_DAR4410.dll "DAR4410 four-wavelength fibre analysis library")
set(DAR_FILE_DESCRIPTION_VUDU4410.dll "VUDU4410 measurement data library (stand-in)")
set(DAR_FILE_DESCRIPTION_dar4410.exe "DAR4410 fibre measurement analyzer")

# dar_version_resource(<target> <file name>)
#
# Gives a Windows DLL or program a VERSIONINFO resource: file and product version
# MAJOR.MINOR.PATCH.0 and as text, the file's name and description. Needs the resource
# compiler (windres with mingw-w64).
function(dar_version_resource target file_name)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(DAR_RC_FILE_TYPE VFT_APP)
  else()
    set(DAR_RC_FILE_TYPE VFT_DLL)
  endif()
  set(DAR_RC_FILE_NAME ${file_name})
  set(DAR_RC_DESCRIPTION "${DAR_FILE_DESCRIPTION_${file_name}}")
  if(NOT DAR_RC_DESCRIPTION)
    set(DAR_RC_DESCRIPTION "${PROJECT_DESCRIPTION}")
  endif()
  get_filename_component(DAR_RC_INTERNAL_NAME ${file_name} NAME_WE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
