# Installs the build into a fresh prefix and builds a C and a C++ program against what
# was installed: once through the CMake package, and (given PKG_CONFIG) once through the
# pkg-config file; each program is run (through EMULATOR when cross-building) and must
# report success. The libraries' folder is lib/ or, on Debian, lib/<multiarch>/. The
# installed libraries carry no run path (cmake/Packaging.cmake), so a program of a prefix
# outside the loader's search runs, as a user runs it, with LD_LIBRARY_PATH naming that
# folder: libdar4410.so.1 finds libvudu4410.so there too.
# Variables: BUILD_DIR PREFIX WORK SOURCE GENERATOR C_COMPILER CXX_COMPILER
#            [TOOLCHAIN EMULATOR PKG_CONFIG]
cmake_minimum_required(VERSION 3.21)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect_success what)
  run("${what}" ${ARGN})
  if(NOT output MATCHES "consumer: all results as expected")
    message(FATAL_ERROR "${what} reported:\n${output}")
  endif()
  message(STATUS "${what}: ${output}")
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${WORK})
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/cmake -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${PREFIX})
if(TOOLCHAIN)
  # A cross toolchain searches packages below its own root only.
  file(GLOB config_dir LIST_DIRECTORIES true ${PREFIX}/lib*/cmake/dar4410
       ${PREFIX}/lib/*/cmake/dar4410)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Ddar4410_DIR=${config_dir})
endif()
file(GLOB_RECURSE datalib ${PREFIX}/libvudu4410.so)
if(NOT TOOLCHAIN)
  get_filename_component(libdir "${datalib}" DIRECTORY)
  set(EMULATOR ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir})
endif()
run("configure against the package" ${configure})
run("build against the package" ${CMAKE_COMMAND} --build ${WORK}/cmake)
foreach(name consumer consumer_cxx)
  file(GLOB program ${WORK}/cmake/${name} ${WORK}/cmake/${name}.exe)
  expect_success("${name} built with find_package(dar4410)" ${EMULATOR} ${program})
endforeach()

if(PKG_CONFIG)
  file(GLOB pc_dir LIST_DIRECTORIES true ${PREFIX}/lib*/pkgconfig ${PREFIX}/lib/*/pkgconfig)
  run("pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
      ${PKG_CONFIG} --cflags --libs dar4410)
  separate_arguments(flags UNIX_COMMAND "${output}")
  file(MAKE_DIRECTORY ${WORK}/pkg-config)
  run("build with pkg-config flags" ${C_COMPILER} -std=c99 -pedantic -Wall -Wextra -Werror
      ${SOURCE}/consumer.c ${flags} -o ${WORK}/pkg-config/consumer)
  expect_success("program built with pkg-config dar4410" ${EMULATOR} ${WORK}/pkg-config/consumer)
  run("build the C++ program with pkg-config flags" ${CXX_COMPILER} -std=c++17 -pedantic -Wall
      -Wextra -Werror ${SOURCE}/consumer.cpp ${flags} -o ${WORK}/pkg-config/consumer_cxx)
  expect_success("C++ program built with pkg-config dar4410" ${EMULATOR}
                 ${WORK}/pkg-config/consumer_cxx)
endif()
