# Renders a small widget tree with velmora-widget-render and checks the PNG's signature and size,
# then that a broken tree and a bad option fail.
# Inputs: TOOL (the program), WORK_DIR (a scratch folder).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/app)
file(WRITE ${WORK_DIR}/tree.xml [=[<widget type="group_widget" name="root" visible="yes" aliases="\x=anchor_left">
  <widgets><widget type="group_widget" name="panel" visible="yes" anchor_left="4"/></widgets>
</widget>
]=])
file(WRITE ${WORK_DIR}/broken.xml "<widget type=\"no_such_kind\"/>\n")

execute_process(COMMAND ${TOOL} --app ${WORK_DIR}/app --size 64x48 --frames 3 --frame-ms 20
                        --background $FF336699 --set x=10 --set panel/anchor_top=2.5
                        ${WORK_DIR}/tree.xml ${WORK_DIR}/out.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "render failed (${rc}): ${out}${err}")
endif()
file(READ ${WORK_DIR}/out.png header LIMIT 26 HEX)
# Signature, IHDR length and tag, width 64, height 48, depth 8, colour type 6 (RGBA).
set(want "89504e470d0a1a0a0000000d4948445200000040000000300806")
if(NOT header STREQUAL want)
  message(FATAL_ERROR "unexpected PNG header ${header}")
endif()

execute_process(COMMAND ${TOOL} ${WORK_DIR}/broken.xml ${WORK_DIR}/broken.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "no_such_kind" OR EXISTS ${WORK_DIR}/broken.png)
  message(FATAL_ERROR "a tree of an unknown type must fail with a report (${rc}): ${err}")
endif()

execute_process(COMMAND ${TOOL} --set novalue ${WORK_DIR}/tree.xml ${WORK_DIR}/bad.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a --set without '=' must be refused (${rc}): ${err}")
endif()
