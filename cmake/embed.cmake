# Builds files into TARGET. `shell::PageSet orvella::FUNCTION()` then gives everything below FOLDER
# and, under its KEY, each FILE of the KEY FILE pairs that follow.
function(orvella_embed target function folder)
  set(pairs ${ARGN})
  file(GLOB_RECURSE names CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  foreach(name IN LISTS names)
    list(APPEND pairs /${name} ${folder}/${name})
  endforeach()

  while(pairs)
    list(POP_FRONT pairs key file)
    list(APPEND files ${file})
    list(LENGTH files number)
    set(start ${function}_${number})
    string(APPEND data
      "asm(R\"(.section .rdata,\"dr\"\n${start}: .incbin \"${file}\"\n${start}_end:\n.text)\");\n"
      "extern \"C\" const char ${start}[], ${start}_end[];\n")
    string(APPEND entries "      {\"${key}\", {${start}, ${start}_end}},\n")
  endwhile()

  set(source ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT [[
#include "shell/pages.h"

@data@
namespace orvella {

shell::PageSet @function@() {
  static const shell::EmbeddedFile files[] = {
@entries@  };
  return files;
}

}  // namespace orvella
]])
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${files}")
  target_sources(${target} PRIVATE ${source})
endfunction()
