# The project's Windows DLLs, built with mingw-w64. Included by the top-level list file
# when building for Windows with a GNU toolchain.

# Every program and DLL carries its own copy of the GCC run-time, so that the DLLs load
# with nothing beside them but KERNEL32, msvcrt and each other.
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

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} -d ${import_def_file} -D ${base}.dll
            -l $<TARGET_LINKER_FILE:${target}>
    COMMENT "Import library of ${base}.dll by dlltool"
    VERBATIM)
endfunction()
