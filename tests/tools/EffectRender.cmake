# Renders the start, middle and end of a show and of a hide through the shared fade, on the
# gallery's pages: the effects page shown (the first page hidden at once, its effects turned off),
# and the first page hidden. Frames of 150 ms; the first frame after a request is the effect's
# start, the third its end (300 ms). Writes OUT_DIR/{show,hide}_{start,middle,end}.png.
# Inputs: TOOL, GALLERY (the widget file), APP_DIR (staged demo data), OUT_DIR.
if(NOT EXISTS ${APP_DIR}/data/ini/resources.ini)
  message("effects: no staged demo data in ${APP_DIR}")
  return()
endif()
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
set(show_sets --set pages/page_images/enable_effects=false --set pages/page_images/visible=false
              --set pages/page_effects/visible=true)
set(hide_sets --set pages/page_images/visible=false)
set(frames_start 1)
set(frames_middle 2)
set(frames_end 3)
foreach(kind show hide)
  foreach(moment start middle end)
    set(out ${OUT_DIR}/${kind}_${moment}.png)
    execute_process(COMMAND ${TOOL} --app ${APP_DIR} --resources "data\\ini\\resources.ini"
                            --frames ${frames_${moment}} --frame-ms 150 ${${kind}_sets} ${GALLERY} ${out}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT EXISTS ${out})
      message(FATAL_ERROR "${kind} ${moment} did not render (${rc}): ${output}${err}")
    endif()
    if(err)
      message(FATAL_ERROR "${kind} ${moment} rendered with reports: ${err}")
    endif()
    message("effects: ${out}")
  endforeach()
endforeach()
