# cmake -DIN=<file> -DOUT=<file> -P crlf.cmake: OUT is IN with every line ended by CR LF
# (a line that ends in CR LF already is left so; a last line without an end gets one).
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}\r\n")
