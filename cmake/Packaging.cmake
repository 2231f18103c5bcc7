# What `cmake --install` ships: the public headers, the analysis library, the stand-in
# data library it is linked against (with its control header), a CMake package
# (find_package(dar4410) gives dar4410::dar4410), a pkg-config file, the analyzer dar4410
# with the bundled examples and the measurement schema under share/dar4410/; on Windows
# also mingw's import libraries, the .def of each DLL's exports and an import library for
# Microsoft's linker made from it, the debug files of the stripped binaries and a README
# for Windows users.
#
# The stand-in is shipped because the analysis library is linked against a library of
# that name: on Linux a program that links libdar4410.so needs a libvudu4410.so to link
# and to run. On the instrument the instrument's own VUDU4410.dll takes its place.
#
# Install components, one Debian package each (cmake/Packages.cmake): "runtime" the
# analysis library's run-time file, "datalib" the stand-in, "dev" what a program is built
# with (headers, the .so link, the CMake and pkg-config files, import libraries), "tool"
# (the default) the analyzer and its data, "python" the Python module.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dar4410)

target_include_directories(vudu4410 INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# On Linux the installed binaries (libraries, analyzer, Python module) carry no run path:
# the loader's own search (LD_LIBRARY_PATH, then ld.so.cache, where Debian lists
# /usr/local/lib before the system's folders) finds the data library for the analyzer as
# for any user's program, so that a data library installed in its place serves both.
install(TARGETS dar4410 EXPORT dar4410Targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
dar_install_without_run_path(dar4410 ${CMAKE_INSTALL_LIBDIR} runtime)
# The stand-in's SONAME has no version (libvudu4410.so, the name that the analysis
# library's NEEDED entry and every data library made for it carry), so the file is both
# the run-time library and the link-time name.
install(TARGETS vudu4410 EXPORT dar4410Targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT datalib
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT datalib
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/include/dar4410.h
              ${DAR_GENERATED_INCLUDE_DIR}/dar4410_version.h
              ${PROJECT_SOURCE_DIR}/include/vudu4410.h
              ${PROJECT_SOURCE_DIR}/sim/include/vudu4410_sim.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
if(WIN32 AND MINGW)
  # The stripped binaries' symbols, beside them, where a debugger looks for the file that
  # each .gnu_debuglink names; in a component of their own, which a package may leave out
  # (the ZIP takes every component). The analyzer's is installed with it, below.
  install(FILES $<TARGET_FILE:dar4410>.debug $<TARGET_FILE:vudu4410>.debug
          DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debug)
  # Microsoft's linker reads import libraries of its own format; LLVM's linker makes one
  # from the .def as Microsoft's "lib /def:" does, binding the symbol that Visual C++ makes
  # of a __stdcall declaration (_a_CDCalcLevel@20) to the same name in the DLL's export
  # table, and that of a cdecl one (_vsim_reset) to the plain name (vsim_reset). (LLVM
  # 14's llvm-dlltool reads a .def by mingw's rules and binds __a_CDCalcLevel@20 instead,
  # which no Visual C++ object refers to.) The package stage links a program against
  # both with LLVM's linker and runs it.
  find_program(DAR_LLD_LINK NAMES lld-link lld-link-14)
  if(NOT DAR_LLD_LINK)
    message(WARNING "lld-link not found (Debian package lld): the Windows package will "
                    "have no DAR4410.lib and VUDU4410.lib for Microsoft's linker")
  endif()
  # dar_install_windows_imports(<DLL target>): the DLL's names-only .def (from
  # dar_windows_dll) and, with lld-link, <base>.lib made from it, both into lib/.
  function(dar_install_windows_imports target)
    get_target_property(def ${target} DAR_NAMES_DEF)
    get_target_property(base ${target} OUTPUT_NAME)
    install(FILES ${def} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
    if(NOT DAR_LLD_LINK)
      return()
    endif()
    get_filename_component(dir ${def} DIRECTORY)
    set(msvc_dir ${dir}/msvc)
    # Given only a .def, lld-link writes the import library and no DLL.
    add_custom_command(OUTPUT ${msvc_dir}/${base}.lib
      COMMAND ${CMAKE_COMMAND} -E make_directory ${msvc_dir}
      COMMAND ${DAR_LLD_LINK} /nologo /dll /noentry /machine:x86 /def:${def}
              /out:${msvc_dir}/${base}.dll
      DEPENDS ${def}
      COMMENT "Import library of ${base}.dll for Microsoft's linker (lld-link)"
      VERBATIM)
    add_custom_target(${target}_msvc_import_library ALL DEPENDS ${msvc_dir}/${base}.lib)
    install(FILES ${msvc_dir}/${base}.lib DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
  endfunction()
  dar_install_windows_imports(dar4410)
  dar_install_windows_imports(vudu4410)
  # The ZIP's text files with Windows line ends (CR LF): its README, the questions and
  # answers about the DLL, the licence and the notices; the sources keep LF, as every file of the tree does.
  set(dar_crlf_files "")
  foreach(pair "windows/README-windows.txt:README.txt" "windows/DLL_NOTES:DLL_NOTES.txt"
               "LICENSE:LICENSE.txt" "THIRD-PARTY-NOTICES.txt:THIRD-PARTY-NOTICES.txt")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/zip-text/${name}
      COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source}
              -DOUT=${PROJECT_BINARY_DIR}/zip-text/${name} -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
      COMMENT "${name} with CR LF line ends"
      VERBATIM)
    list(APPEND dar_crlf_files ${PROJECT_BINARY_DIR}/zip-text/${name})
  endforeach()
  add_custom_target(dar4410_zip_text ALL DEPENDS ${dar_crlf_files})
  install(FILES ${dar_crlf_files} DESTINATION .)
endif()

# The licence and the notices of the code the binaries carry: at the top of the ZIP (above);
# on Linux in each Debian package's documentation folder (cmake/Packages.cmake).

# The analyzer; on Windows beside the DLLs, where the loader looks first.
if(TARGET dar4410_analyzer)
  install(TARGETS dar4410_analyzer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  dar_install_without_run_path(dar4410_analyzer ${CMAKE_INSTALL_BINDIR} tool)
  if(WIN32 AND MINGW)
    install(FILES $<TARGET_FILE:dar4410_analyzer>.debug DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT debug)
  endif()
endif()
# The bundled measurement files, the schemas (the measurement format, the analyzer's JSON
# output, the limits files) and the limits files with where their values come from, for the
# analyzer's users. limits/ and schemas/ side by side, as in the tree, so that each limits
# file's relative "$schema" still names its schema.
set(DAR_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/dar4410)
file(GLOB dar_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.json)
install(FILES ${dar_examples} DESTINATION ${DAR_SHARE_DIR}/examples)
file(GLOB dar_schemas CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/schemas/*.json)
install(FILES ${dar_schemas} DESTINATION ${DAR_SHARE_DIR}/schemas)
install(FILES ${PROJECT_SOURCE_DIR}/limits/itu-t.json ${PROJECT_SOURCE_DIR}/limits/SOURCES.md
        DESTINATION ${DAR_SHARE_DIR}/limits)
file(GLOB dar_limits_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/limits/examples/*.json)
install(FILES ${dar_limits_examples} DESTINATION ${DAR_SHARE_DIR}/limits/examples)

install(EXPORT dar4410Targets NAMESPACE dar4410:: DESTINATION ${DAR_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dar4410Config.cmake.in
                              ${PROJECT_BINARY_DIR}/dar4410Config.cmake
                              INSTALL_DESTINATION ${DAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dar4410ConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dar4410Config.cmake
              ${PROJECT_BINARY_DIR}/dar4410ConfigVersion.cmake
        DESTINATION ${DAR_CMAKE_DIR} COMPONENT dev)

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
install(FILES ${PROJECT_BINARY_DIR}/dar4410.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
