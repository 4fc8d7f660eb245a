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

# A screen file renders its window, placed at the window's "left" and "top", as the game shows it:
# the same screen without its rectangle gives another picture. A resource the tree names but the
# engine lacks is reported (with the hint to give --resources) and the rest still renders.
file(WRITE ${WORK_DIR}/screen.xml [=[<gamescreen cursor_name="hand">
  <window left="8" top="8">
    <widgets>
      <widget type="rect_widget" name="panel" visible="yes" width="16" height="16" color="$FFF4E4BC"/>
      <widget type="image_widget" name="picture" visible="yes" resourcename="img_missing" width="8" height="8"/>
    </widgets>
  </window>
</gamescreen>
]=])
file(WRITE ${WORK_DIR}/empty_screen.xml "<gamescreen><window left=\"8\" top=\"8\"/></gamescreen>\n")
execute_process(COMMAND ${TOOL} --app ${WORK_DIR}/app --size 32x32 ${WORK_DIR}/screen.xml ${WORK_DIR}/screen.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK_DIR}/screen.png)
  message(FATAL_ERROR "a screen file must render (${rc}): ${err}")
endif()
if(NOT err MATCHES "resource 'img_missing' \\(used by 'picture'\\) is not loaded.*--resources")
  message(FATAL_ERROR "a missing resource must be reported: ${err}")
endif()
execute_process(COMMAND ${TOOL} --app ${WORK_DIR}/app --size 32x32 ${WORK_DIR}/empty_screen.xml
                        ${WORK_DIR}/empty_screen.png RESULT_VARIABLE rc ERROR_VARIABLE err)
file(READ ${WORK_DIR}/screen.png drawn HEX)
file(READ ${WORK_DIR}/empty_screen.png empty HEX)
if(NOT rc EQUAL 0 OR drawn STREQUAL empty)
  message(FATAL_ERROR "the screen's window was not drawn (${rc}): ${err}")
endif()

# Mistakes say what is wrong: an unknown --set path (no widget, no property) fails, malformed XML
# names its line and column, and the usage states the --size limit.
foreach(case "nowidget/visible=no|names no widget at 'nowidget'" "panel/nosuch=1|names no property 'nosuch' of 'panel'")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 set)
  list(GET parts 1 want)
  execute_process(COMMAND ${TOOL} --app ${WORK_DIR}/app --set ${set} ${WORK_DIR}/tree.xml ${WORK_DIR}/set.png
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "${want}")
    message(FATAL_ERROR "--set ${set} must fail saying '${want}' (${rc}): ${err}")
  endif()
endforeach()
file(WRITE ${WORK_DIR}/malformed.xml "<widget type=\"group_widget\"\n  name=\"a\" <x/>\n</widget>\n")
execute_process(COMMAND ${TOOL} --app ${WORK_DIR}/app ${WORK_DIR}/malformed.xml ${WORK_DIR}/malformed.png
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "malformed.xml: .*\\(line 2, column [0-9]+\\)")
  message(FATAL_ERROR "malformed XML must be reported with its line and column (${rc}): ${err}")
endif()
execute_process(COMMAND ${TOOL} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "at most 8192x8192")
  message(FATAL_ERROR "the usage must state the --size limit (${rc}): ${err}")
endif()
