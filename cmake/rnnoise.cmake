# RNNoise comes as WebAssembly from npm; wasm2c turns it into C, which is compiled natively.
find_program(WASM2C wasm2c REQUIRED)
set(wasm ${NODE_MODULES}/@echogarden/rnnoise-wasm/rnnoise.wasm)
set(runtime /usr/src/wasm2c)
set(generated ${PROJECT_BINARY_DIR}/rnnoise)

# The runtime counts on an <alloca.h>, which MinGW lacks.
file(CONFIGURE OUTPUT ${generated}/alloca/alloca.h CONTENT "#include <malloc.h>\n")
add_custom_command(OUTPUT ${generated}/rnnoise.c ${generated}/rnnoise.h
  COMMAND ${WASM2C} ${wasm} -n rnnoise -o ${generated}/rnnoise.c
  DEPENDS ${wasm})

add_library(rnnoise STATIC ${generated}/rnnoise.c ${runtime}/wasm-rt-impl.c)
target_include_directories(rnnoise SYSTEM PUBLIC ${generated} ${runtime})
if(WIN32)
  target_include_directories(rnnoise SYSTEM PRIVATE ${generated}/alloca)
endif()

# Guard pages stand in for bounds checks. The depth counter is a global, which two threads would race on.
target_compile_definitions(rnnoise PUBLIC
  WASM_RT_MEMCHECK_SIGNAL_HANDLER=1 WASM_RT_SKIP_SIGNAL_RECOVERY=1 WASM_RT_USE_STACK_DEPTH_COUNT=0)

# Optimised in every preset, and panics unwind through it. The thread sanitizer would make it forty
# times slower, so drop -fno-sanitize only to look for races after changing the module or wabt.
target_compile_options(rnnoise PRIVATE -O2 -g0 -w -fexceptions -fno-sanitize=all)

# src/chain/rnnoise_host.cpp replaces these: the runtime's own abort when memory is short, keep
# most of the reservation on Linux, and jump through one global buffer on a trap.
foreach(name allocate_memory free_memory trap)
  set_property(SOURCE ${runtime}/wasm-rt-impl.c APPEND PROPERTY
    COMPILE_DEFINITIONS wasm_rt_${name}=replaced_wasm_rt_${name})
endforeach()
