# The target "zip": what is shipped, as build/orvella-VERSION.zip. It is gathered in a folder of its
# own, so that the programs in bin/ keep their symbols.
set(stage ${PROJECT_BINARY_DIR}/package)
cmake_path(GET PROJECT_BINARY_DIR PARENT_PATH builds)
set(zip ${builds}/orvella-${PROJECT_VERSION}.zip)
list(TRANSFORM GCRYPT_DLLS REPLACE ".*/" "" OUTPUT_VARIABLE dlls)
set(binaries orvella.exe velkdevnode.exe ${dlls})

add_custom_target(zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvella> $<TARGET_FILE:velkdevnode> ${GCRYPT_DLLS}
    ${stage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_STRIP} ${binaries}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/src/manifest/COMPONENTS.txt ${stage}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/common-licenses/LGPL-2.1
    ${stage}/licenses/libgcrypt-libgpg-error-LGPL-2.1.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${NODE_MODULES}/@echogarden/rnnoise-wasm/COPYING
    ${stage}/licenses/denoiser-BSD-3-Clause.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${NODE_MODULES}/pretendard/dist/LICENSE.txt
    ${stage}/licenses/pretendard-OFL.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip
    ${binaries} licenses
  COMMENT "Packing ${zip}"
  VERBATIM)
