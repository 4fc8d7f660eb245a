# Enciphers a file with velmora-cipher, deciphers it again and compares.
# Inputs: TOOL (the program), WORK_DIR (a scratch folder).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# Odd length, so the tail path runs; a line break and non-ASCII bytes included.
file(WRITE ${WORK_DIR}/plain.xml "<?xml version=\"1.0\"?>\n<game type=\"Game\" name=\"Velmora – demo\"/>\n")
file(WRITE ${WORK_DIR}/key.txt "TestKey-0123456789x\n")

function(run)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "velmora-cipher ${ARGN} failed (${rc}): ${out}${err}")
  endif()
endfunction()

run(encode --key TestKey-0123456789x ${WORK_DIR}/plain.xml ${WORK_DIR}/coded.txt)
run(decode --key-file ${WORK_DIR}/key.txt ${WORK_DIR}/coded.txt ${WORK_DIR}/back.xml)

file(READ ${WORK_DIR}/coded.txt coded)
if(NOT coded MATCHES "^[0-9A-F]+$")
  message(FATAL_ERROR "enciphered text is not upper-case hexadecimal: ${coded}")
endif()
file(READ ${WORK_DIR}/plain.xml plain HEX)
file(READ ${WORK_DIR}/back.xml back HEX)
if(NOT plain STREQUAL back)
  message(FATAL_ERROR "round trip changed the file")
endif()
if(coded STREQUAL plain)
  message(FATAL_ERROR "file was not enciphered")
endif()

# The title's key: what --title-key enciphers, the same key given by hand deciphers. The key is
# read from the one header that holds it.
file(STRINGS ${TITLE_HEADER} key_line REGEX "VL2_DefaultEncryptionKey = \"")
string(REGEX REPLACE ".*= \"([^\"]*)\".*" "\\1" title_key "${key_line}")
if(title_key STREQUAL "")
  message(FATAL_ERROR "no title key in ${TITLE_HEADER}")
endif()
run(encode --title-key ${WORK_DIR}/plain.xml ${WORK_DIR}/title.txt)
run(decode --key ${title_key} ${WORK_DIR}/title.txt ${WORK_DIR}/title-back.xml)
file(READ ${WORK_DIR}/title-back.xml title_back HEX)
if(NOT plain STREQUAL title_back)
  message(FATAL_ERROR "--title-key did not encipher with the title's key")
endif()

# A missing input fails with a non-zero status.
execute_process(COMMAND ${TOOL} encode --key K ${WORK_DIR}/missing ${WORK_DIR}/x RESULT_VARIABLE rc
  OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "missing input reported success")
endif()

# Text that is not hexadecimal, or an odd count of digits, fails with a message and writes nothing.
file(WRITE ${WORK_DIR}/not-hex.txt "<game type=\"Game\"/>")
file(WRITE ${WORK_DIR}/odd.txt "ABC\n")
foreach(bad not-hex odd)
  execute_process(COMMAND ${TOOL} decode --key K ${WORK_DIR}/${bad}.txt ${WORK_DIR}/${bad}.out RESULT_VARIABLE rc
    OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "cannot decode" OR EXISTS ${WORK_DIR}/${bad}.out)
    message(FATAL_ERROR "decoding ${bad}.txt: status ${rc}, message '${err}'")
  endif()
endforeach()
