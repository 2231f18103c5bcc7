# Programs of the Windows build run under wine, through windows/wine-run.sh with this
# build's own prefix. Included by the top-level list file when cross-building for Windows.
find_program(DAR_WINE NAMES wine)
find_program(DAR_WINESERVER NAMES wineserver)
if(NOT DAR_WINE OR NOT DAR_WINESERVER)
  message(WARNING "wine not found: the Windows programs of this build cannot be run")
  return()
endif()

set(DAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${PROJECT_SOURCE_DIR}/windows/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
