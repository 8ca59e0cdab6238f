# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DSYMBOL=NAME -P EmbedFile.cmake
# Writes a C++ source defining std::span<const uint8_t> NAME() over the bytes of INPUT.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# One line per 32 bytes keeps the generated file readable in a diff or a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${name} by cmake/EmbedFile.cmake; do not edit.\n"
  "#include <cstdint>\n#include <span>\n\n"
  "std::span<const uint8_t> ${SYMBOL}();\n\n"
  "namespace {\nconst uint8_t kBytes[] = {\n${bytes}\n};\n}  // namespace\n\n"
  "std::span<const uint8_t> ${SYMBOL}() { return kBytes; }\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
