# cmake -DINPUT=<pack> -DOUTPUT=<cpp> -DSYMBOL=<name> -P embed.cmake
# The pack's bytes as a constant array with its length, for a library that reads them itself.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}.\n#include <cstdint>\n"
  "alignas(16) extern const uint8_t ${SYMBOL}[] = {${bytes}};\n"
  "extern const uint32_t ${SYMBOL}Size = ${size}u;\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
