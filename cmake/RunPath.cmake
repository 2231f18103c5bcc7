# Run paths of the binaries that are installed (on ELF systems; Windows has none).
#
# In the build tree each of them finds the project's libraries through $ORIGIN, and once
# installed it carries no run path (the loader's own search, cmake/Packaging.cmake). CMake's
# own way to get there pads the build tree's run path with a trailing separator, which its
# install step then rewrites in place ("$ORIGIN/../sim:"); but the loader takes that empty
# last entry for the current directory, so that a libgcc_s.so.1 or libdar4410.so.1 lying
# where the program is started from would be loaded before the system's. So these binaries
# are linked with their build tree's run path exactly (BUILD_WITH_INSTALL_RPATH), and the
# installed copy has it taken out.

# dar_build_tree_run_path(<target> <output directory> <library target>...): <target>, built
# into <output directory>, finds each library in the folder it is built into, by $ORIGIN.
function(dar_build_tree_run_path target output_dir)
  if(WIN32)
    return()
  endif()
  set(run_path)
  foreach(library ${ARGN})
    get_target_property(library_dir ${library} BINARY_DIR)
    file(RELATIVE_PATH relative ${output_dir} ${library_dir})
    list(APPEND run_path "$ORIGIN/${relative}")
  endforeach()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                             INSTALL_RPATH "${run_path}")
endfunction()

# dar_install_without_run_path(<target> <destination> <component>): after the target's own
# install rule, its run path taken out of the installed file <destination>/<file name>.
function(dar_install_without_run_path target destination component)
  if(WIN32)
    return()
  endif()
  install(CODE "file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\")"
          COMPONENT ${component})
endfunction()
