# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the bytes of INPUT as a C++ array named NAME into OUTPUT.
#   cmake -DINPUT=icon.png -DOUTPUT=icon.inc -DNAME=kIcon -P embed_file.cmake
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made from ${INPUT} at build time.\nconstexpr unsigned char ${NAME}[] = {\n${bytes}};\n")
