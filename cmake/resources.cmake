# The object library NAME: the manifest, version block and icon of the program that links it.
function(orvella_resources name ui_access)
  set(UI_ACCESS false)
  if(ui_access)
    set(UI_ACCESS true)
  endif()
  string(REPLACE "." ";" identifier_parts ${ORVELLA_IDENTIFIER})
  list(GET identifier_parts 1 COMPANY)
  set(ICON ${PROJECT_SOURCE_DIR}/icons/icon.ico)
  set(MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/manifest/orvella.manifest.in ${MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/manifest/orvella.rc.in ${script} @ONLY)
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${MANIFEST};${ICON}")

  add_library(${name} OBJECT ${script})
  target_link_options(${name} INTERFACE
    LINKER:--dynamicbase,--high-entropy-va,--nxcompat,--tsaware,--stack,0x100000)
endfunction()

if(WIN32)
  enable_language(RC)
endif()
