# What `cmake --install` ships: the public headers, the analysis library, the stand-in
# data library it is linked against (with its control header), a CMake package
# (find_package(dar4410) gives dar4410::dar4410), a pkg-config file, the analyzer dar4410
# with the bundled examples and the measurement schema under share/dar4410/; on Windows
# also mingw's import libraries, the .def of the exports and an import library for
# Microsoft's linker made from it, the DLL's debug file and a README for Windows users.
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
  set(dar_def ${PROJECT_BINARY_DIR}/src/DAR4410.def)
  install(FILES ${dar_def} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # The stripped DLL's symbols, beside it, where a debugger looks for the file that its
  # .gnu_debuglink names; in a component of their own, which a package may leave out.
  install(FILES $<TARGET_FILE:dar4410>.debug DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT debug)
  # Microsoft's linker reads import libraries of its own format; LLVM's linker makes one
  # from the .def as Microsoft's "lib /def:" does, binding the symbol that Visual C++ makes
  # of a __stdcall declaration (_a_CDCalcLevel@20) to the same name in the DLL's export
  # table. (LLVM 14's llvm-dlltool reads a .def by mingw's rules and binds
  # __a_CDCalcLevel@20 instead, which no Visual C++ object refers to.) The package stage
  # links a program against it with LLVM's linker and runs it.
  find_program(DAR_LLD_LINK NAMES lld-link lld-link-14)
  if(DAR_LLD_LINK)
    set(dar_msvc_dir ${PROJECT_BINARY_DIR}/src/msvc)
    set(dar_msvc_lib ${dar_msvc_dir}/DAR4410.lib)
    # Given only a .def, lld-link writes the import library and no DLL.
    add_custom_command(OUTPUT ${dar_msvc_lib}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dar_msvc_dir}
      COMMAND ${DAR_LLD_LINK} /nologo /dll /noentry /machine:x86 /def:${dar_def}
              /out:${dar_msvc_dir}/DAR4410.dll
      DEPENDS ${dar_def}
      COMMENT "Import library of DAR4410.dll for Microsoft's linker (lld-link)"
      VERBATIM)
    add_custom_target(dar4410_msvc_import_library ALL DEPENDS ${dar_msvc_lib})
    install(FILES ${dar_msvc_lib} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  else()
    message(WARNING "lld-link not found (Debian package lld): the Windows package will "
                    "have no DAR4410.lib for Microsoft's linker")
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/windows/README-windows.txt DESTINATION . RENAME README.txt)
endif()

# The analyzer, beside the libraries' folder on Linux (it finds them through its run
# path relative to itself, so that an unpacked package runs with no library path set)
# and beside the DLLs on Windows, where the loader looks first.
if(TARGET dar4410_analyzer)
  if(NOT WIN32)
    file(RELATIVE_PATH dar_bin_to_lib /p/${CMAKE_INSTALL_BINDIR} /p/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(dar4410_analyzer PROPERTIES INSTALL_RPATH "$ORIGIN/${dar_bin_to_lib}")
  endif()
  install(TARGETS dar4410_analyzer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The bundled measurement files and the schemas of the measurement format and of the
# analyzer's JSON output, for the analyzer's users.
set(DAR_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/dar4410)
file(GLOB dar_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.json)
install(FILES ${dar_examples} DESTINATION ${DAR_SHARE_DIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/schemas/measurement.schema.json
              ${PROJECT_SOURCE_DIR}/schemas/report.schema.json
              ${PROJECT_SOURCE_DIR}/schemas/compare.schema.json
              ${PROJECT_SOURCE_DIR}/schemas/route.schema.json
        DESTINATION ${DAR_SHARE_DIR}/schemas)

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
