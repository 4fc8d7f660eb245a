# Puts the font resource element FONT where @DEMO_FONT@ stands in IN, writing OUT.
file(READ ${IN} text)
file(READ ${FONT} font)
string(REPLACE "@DEMO_FONT@" "${font}" text "${text}")
file(WRITE ${OUT} "${text}")
