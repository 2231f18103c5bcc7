# What `cmake --install` ships: the public headers, the analysis library, the stand-in
# data library it is linked against (with its control header), a CMake package
# (find_package(dar4410) gives dar4410::dar4410) and a pkg-config file; on Windows also
# mingw's import libraries and the .def of the exports for Microsoft's tools.
#
# The stand-in is shipped because the analysis library is linked against a library of
# that name: on Linux a program that links libdar4410.so needs a libvudu4410.so to link
# and to run. On the instrument the instrument's own VUDU4410.dll takes its place.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dar4410)

target_include_directories(vudu4410 INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
if(NOT WIN32)
  # The installed analysis library finds the data library installed beside it, as a DLL's
  # imports are found beside the program; LD_LIBRARY_PATH still comes first.
  set_target_properties(dar4410 PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
install(TARGETS dar4410 vudu4410 EXPORT dar4410Targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/dar4410.h
              ${DAR_GENERATED_INCLUDE_DIR}/dar4410_version.h
              ${PROJECT_SOURCE_DIR}/include/vudu4410.h
              ${PROJECT_SOURCE_DIR}/sim/include/vudu4410_sim.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32 AND MINGW)
  install(FILES ${PROJECT_BINARY_DIR}/src/DAR4410.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(EXPORT dar4410Targets NAMESPACE dar4410:: DESTINATION ${DAR_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dar4410Config.cmake.in
                              ${PROJECT_BINARY_DIR}/dar4410Config.cmake
                              INSTALL_DESTINATION ${DAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dar4410ConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dar4410Config.cmake
              ${PROJECT_BINARY_DIR}/dar4410ConfigVersion.cmake
        DESTINATION ${DAR_CMAKE_DIR})

# Library names for -l, and the prefix relative to the .pc file, so that the installed
# tree can be moved.
get_target_property(DAR_PC_DAR_NAME dar4410 OUTPUT_NAME)
get_target_property(DAR_PC_VUDU_NAME vudu4410 OUTPUT_NAME)
if(NOT DAR_PC_DAR_NAME)
  set(DAR_PC_DAR_NAME dar4410)
endif()
if(NOT DAR_PC_VUDU_NAME)
  set(DAR_PC_VUDU_NAME vudu4410)
endif()
file(RELATIVE_PATH DAR_PC_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" DAR_PC_PREFIX "${DAR_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/dar4410.pc.in ${PROJECT_BINARY_DIR}/dar4410.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dar4410.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
