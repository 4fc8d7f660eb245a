# Puts the font resource elements FONT and FONT_PLAIN where @DEMO_FONT@ and @DEMO_FONT_PLAIN@ stand
# in IN, writing OUT.
file(READ ${IN} text)
file(READ ${FONT} font)
file(READ ${FONT_PLAIN} plain)
string(REPLACE "@DEMO_FONT_PLAIN@" "${plain}" text "${text}")
string(REPLACE "@DEMO_FONT@" "${font}" text "${text}")
file(WRITE ${OUT} "${text}")
