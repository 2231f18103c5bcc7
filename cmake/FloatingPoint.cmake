# Every arithmetic operation of the analysis library must be one double operation rounded
# to nearest, whatever the compiler's defaults or the user's -march: no contraction of
# a*b + c into a fused multiply-add, no fast-math, and pow calls that really reach the
# run-time's pow (GCC otherwise rewrites pow(x, 2.0) as x * x).
set(DAR_FP_OPTIONS -ffp-contract=off -fno-fast-math -fno-builtin-pow)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" OR (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  # 32-bit x86 otherwise computes in x87 extended precision.
  list(APPEND DAR_FP_OPTIONS -msse2 -mfpmath=sse)
endif()
