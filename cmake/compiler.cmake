set(ORVELLA_SANITIZE "" CACHE STRING "Sanitizers of a native build")
option(ORVELLA_BENCHMARKS "Build the benchmarks in place of the tests" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# The sound must come out bit for bit the same on every build, so no fused multiply-add.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffp-contract=off>)
# Panics name their source file in a log that users send in.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
  add_link_options(-static)
endif()

if(ORVELLA_SANITIZE)
  add_compile_options(-Og -g1 -fsanitize=${ORVELLA_SANITIZE} -fno-sanitize-recover=all)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${ORVELLA_SANITIZE})
endif()

# Linked by every target of our own; third-party code is built without it.
add_library(warnings INTERFACE)
target_compile_options(warnings INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;$<$<C_COMPILER_ID:GNU>:-Wshadow=local>;-Wno-missing-field-initializers;-Werror>")
# GCC 12 raises this one falsely inside std::variant and std::optional when it optimises.
target_compile_options(warnings INTERFACE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-maybe-uninitialized>)
