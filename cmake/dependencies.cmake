set(NODE_MODULES ${PROJECT_SOURCE_DIR}/node_modules)

# The cross-compiler must not see the host's whole include folder, so link in only what is wanted.
set(headers ${PROJECT_BINARY_DIR}/third_party)
file(MAKE_DIRECTORY ${headers})
foreach(name fmt nlohmann tl utf8cpp)
  file(CREATE_LINK /usr/include/${name} ${headers}/${name} SYMBOLIC)
endforeach()
add_library(third_party_headers INTERFACE)
target_include_directories(third_party_headers SYSTEM INTERFACE ${headers})

# fmt's larger functions are compiled once here rather than in every file that formats.
add_library(fmt STATIC cmake/fmt.cpp)
target_link_libraries(fmt PUBLIC third_party_headers)

set(googletest /usr/src/googletest)
add_library(gtest STATIC EXCLUDE_FROM_ALL
  ${googletest}/googletest/src/gtest-all.cc
  ${googletest}/googlemock/src/gmock-all.cc
  ${googletest}/googletest/src/gtest_main.cc)
target_include_directories(gtest
  SYSTEM PUBLIC ${googletest}/googletest/include ${googletest}/googlemock/include
  PRIVATE ${googletest}/googletest ${googletest}/googlemock)

if(ORVELLA_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
