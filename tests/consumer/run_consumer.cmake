# Installs the build into a fresh prefix and builds a C program against what was
# installed: once through the CMake package, and (given PKG_CONFIG) once through the
# pkg-config file; each program is run (through EMULATOR when cross-building) and must
# report success.
# Variables: BUILD_DIR PREFIX WORK SOURCE GENERATOR C_COMPILER [TOOLCHAIN EMULATOR PKG_CONFIG]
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
  file(GLOB config_dir LIST_DIRECTORIES true ${PREFIX}/lib*/cmake/dar4410)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Ddar4410_DIR=${config_dir})
endif()
run("configure against the package" ${configure})
run("build against the package" ${CMAKE_COMMAND} --build ${WORK}/cmake)
file(GLOB program ${WORK}/cmake/consumer ${WORK}/cmake/consumer.exe)
expect_success("program built with find_package(dar4410)" ${EMULATOR} ${program})

if(PKG_CONFIG)
  file(GLOB pc_dir LIST_DIRECTORIES true ${PREFIX}/lib*/pkgconfig)
  run("pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
      ${PKG_CONFIG} --cflags --libs dar4410)
  separate_arguments(flags UNIX_COMMAND "${output}")
  get_filename_component(libdir ${pc_dir} DIRECTORY)
  file(MAKE_DIRECTORY ${WORK}/pkg-config)
  run("build with pkg-config flags" ${C_COMPILER} -std=c99 -pedantic -Wall -Wextra -Werror
      ${SOURCE}/consumer.c ${flags} -Wl,-rpath,${libdir} -o ${WORK}/pkg-config/consumer)
  expect_success("program built with pkg-config dar4410" ${WORK}/pkg-config/consumer)
endif()
