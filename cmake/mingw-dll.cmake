# The project's Windows DLLs, built with mingw-w64. Included by the top-level list file
# when building for Windows with a GNU toolchain.

# Every program and DLL carries its own copy of the GCC run-time, so that the DLLs load
# with nothing beside them but KERNEL32, msvcrt and each other (DAR4410.dll carries
# none: dar_plain_dll below).
add_link_options(-static)

# Programs and DLLs in one folder: the loader finds a program's DLLs next to it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# dar_windows_dll(<target> <dll base name> <exports .def>)
#
# Names the DLL <base>.dll (no "lib" prefix) and takes its export table from the .def,
# whose lines read "exported = symbol" (decorated stdcall names such as
# "_a_CDCalcLevel@20 = a_CDCalcLevel@20") or a plain cdecl name. The import library that
# ld writes beside a DLL with such a table names the symbols with a doubled underscore and
# cannot be linked against; it is replaced by one that dlltool makes from the same table
# turned around ("a_CDCalcLevel@20 == _a_CDCalcLevel@20": the symbol a caller's object
# refers to, then the name looked up in the DLL).
#
# Microsoft's tools read a .def the other way round, so <binary dir>/<base>.def lists the
# exported names alone ("_a_CDCalcLevel@20"): from it "lib /def:<base>.def /machine:x86"
# makes an import library for Visual C++ callers.
function(dar_windows_dll target base def)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base})
  target_sources(${target} PRIVATE ${def})
  dar_version_resource(${target} ${base}.dll)

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  file(STRINGS ${def} lines)
  set(import_def "")
  set(names_def "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([^ \t=;]+)[ \t]*=[ \t]*([^ \t=;]+)[ \t]*$")
      string(APPEND import_def "    ${CMAKE_MATCH_2} == ${CMAKE_MATCH_1}\n")
      string(APPEND names_def "    ${CMAKE_MATCH_1}\n")
    elseif(NOT line MATCHES "^[ \t]*;")
      string(APPEND import_def "${line}\n")
      string(APPEND names_def "${line}\n")
    endif()
  endforeach()
  set(import_def_file ${CMAKE_CURRENT_BINARY_DIR}/${base}-import.def)
  file(WRITE ${import_def_file} "${import_def}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${base}.def
       "; Exports of ${base}.dll, by the names in its export table.\n${names_def}")
  # For the install rules: the .def shipped, and the import library made from it.
  set_target_properties(${target} PROPERTIES DAR_NAMES_DEF ${CMAKE_CURRENT_BINARY_DIR}/${base}.def)

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} -d ${import_def_file} -D ${base}.dll
            -l $<TARGET_LINKER_FILE:${target}>
    COMMENT "Import library of ${base}.dll by dlltool"
    VERBATIM)
endfunction()

# dar_plain_dll(<target>)
#
# Links the DLL without the mingw-w64 start-up code and run-time: no TLS directory and no
# TLS callbacks, no probe for libgcc_s_dw2-1.dll at load, and an entry point that only
# returns TRUE (windows/dll_entry.c), so loading it runs nothing. Its imports are only
# what its code calls: the C run-time's functions from msvcrt.dll (through mingw-w64's
# import library) and the data library's. libmingwex and libgcc supply, statically, the
# C99 functions msvcrt.dll lacks and any helper that the compiler emits calls to (stack
# probes, 64-bit division); a symbol that nothing here defines fails the link instead of
# being pulled from elsewhere. The code must not need static constructors or thread-local
# storage, which nothing would run or set up; the Windows tests check it has neither.
#
# The DLL is stripped, its symbols in a debug file beside it (dar_strip_to_debug_file).
function(dar_plain_dll target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/windows/dll_entry.c)
  # No auto-import: a data symbol of another DLL would need mingw-w64's pseudo-relocation
  # code at load; without it such a reference fails the link, naming the symbol.
  target_link_options(${target} PRIVATE -nostdlib LINKER:--disable-auto-import)
  # msvcrt.dll first, so that its functions are the ones imported; then libmingwex for the
  # C99 functions it lacks (trunc and floor, which an optimised build expands inline).
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,msvcrt,mingwex,gcc>")
  dar_strip_to_debug_file(${target})
endfunction()

# dar_strip_to_debug_file(<target>)
#
# Strips the program or DLL after each link; its symbols (and line tables when compiled
# with -g) go to <file>.debug beside it (objcopy --only-keep-debug), named in the binary's
# .gnu_debuglink section, where gdb finds them. cmake/Packaging.cmake installs the debug
# files in the component "debug".
function(dar_strip_to_debug_file target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
            $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all
            --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Stripping ${target}; its symbols in a .debug file beside it"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES
               $<TARGET_FILE:${target}>.debug)
endfunction()

# dar_windows_version(<target> <major> <minor>)
#
# The lowest Windows version that the binary runs on, written into its PE header as the
# operating-system and the subsystem version (mingw-w64's ld writes 4.0, Windows NT 4.0,
# whatever the binary imports). The version is that of the newest system function among
# the binary's imports; the package stage (scripts/test-packages.sh) reads it back.
function(dar_windows_version target major minor)
  target_link_options(${target} PRIVATE LINKER:--major-os-version,${major}
                      LINKER:--minor-os-version,${minor} LINKER:--major-subsystem-version,${major}
                      LINKER:--minor-subsystem-version,${minor})
endfunction()
