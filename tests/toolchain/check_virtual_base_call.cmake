# Compiles VirtualBaseCall.cpp at -O3 WITHOUT the project's workaround and runs it.
#   -DCOMPILER=<c++> -DSOURCE=<file> -DWORK=<folder> -DGUARDED=<ON when the build sets the workaround>
# A compiler that miscompiles it while the build does not guard it fails this test loudly: widen
# the version condition in the top CMakeLists.txt. A guarded compiler may do either.
file(MAKE_DIRECTORY ${WORK})
set(program ${WORK}/virtual_base_call_unguarded)
execute_process(COMMAND ${COMPILER} -std=c++20 -O3 -fPIC ${SOURCE} -o ${program}
                RESULT_VARIABLE built ERROR_VARIABLE messages)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the compiler could not build ${SOURCE} at -O3:\n${messages}")
endif()
execute_process(COMMAND ${program} RESULT_VARIABLE ran OUTPUT_VARIABLE output)
if(ran EQUAL 0)
  message(STATUS "the compiler gets a call through a virtual-base interface right at -O3")
elseif(GUARDED)
  message(STATUS "the compiler miscompiles a call through a virtual-base interface at -O3 (${ran}); "
                 "the build's -fno-devirtualize-speculatively is needed")
else()
  message(FATAL_ERROR "the compiler miscompiles a call through a virtual-base interface at -O3 (${ran}) "
                      "and the build does not turn speculative devirtualisation off for it: "
                      "widen the compiler condition in the top CMakeLists.txt")
endif()
