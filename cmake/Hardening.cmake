# Instrumented builds for the hardening checks. DAR_SANITIZE puts AddressSanitizer and
# UndefinedBehaviorSanitizer (with float-to-integer overflow, which -fsanitize=undefined
# leaves out under GCC) on every target, and any report ends the process with an error.
# DAR_FUZZ adds libFuzzer's coverage instrumentation (clang only) for fuzz/. Both add
# options to the whole project; the library's floating-point options are target options
# and stay in force.
option(DAR_SANITIZE "Build every target with AddressSanitizer and UBSan" OFF)
option(DAR_FUZZ "Build the libFuzzer harness in fuzz/ (clang; implies DAR_SANITIZE)" OFF)

if(DAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DAR_FUZZ needs clang (libFuzzer); use the fuzz preset")
  endif()
  set(DAR_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# DAR_FUZZ_COVERAGE: the fuzz targets with clang's source-based coverage, so that a corpus
# replayed through them tells which lines it reaches (scripts/test-fuzz.sh --long).
option(DAR_FUZZ_COVERAGE "Build the fuzz targets with source-based coverage" OFF)
if(DAR_FUZZ_COVERAGE)
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
endif()

if(DAR_SANITIZE)
  set(DAR_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${DAR_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${DAR_SANITIZERS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis sees ASan's instrumentation and reports uninitialized uses that
    # are not there (std::function inside std::regex, for one); the uninstrumented
    # builds keep the warning.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
