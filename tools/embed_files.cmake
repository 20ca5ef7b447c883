# Writes a C++ source holding files as byte arrays, for what the executable carries inside it.
#   cmake -DOUTPUT=out.cpp -DHEADER=game/embedded_files.h -DTABLE=gameIcon -DFILES="a.png;b.png"
#         -P embed_files.cmake
set(body "// Made by the build from ${TABLE}'s files; do not edit.\n#include \"${HEADER}\"\n\n")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char file${index}[] = {${bytes}};\n")
  string(APPEND entries "    {file${index}, int(sizeof file${index})},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\nconst EmbeddedFile ${TABLE}[] = {\n${entries}};\nconst int ${TABLE}Count = ${index};\n")
file(WRITE ${OUTPUT} "${body}")
