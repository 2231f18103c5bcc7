# cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=SYMBOL -P EmbedText.cmake: FILE's bytes as a C++
# array `SYMBOL` and its length `SYMBOL_size`, so that a program carries a data file of the
# tree (the built-in limits) without finding it at run time.
file(READ "${IN}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," array "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  "
                     array "${array}")
file(WRITE "${OUT}.tmp"
     "// Written by cmake/EmbedText.cmake from ${IN}; not to be edited.\n"
     "#include <cstddef>\n\n"
     "extern const unsigned char ${NAME}[] = {\n  ${array}0x00};\n"
     "extern const std::size_t ${NAME}_size = ${size};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
