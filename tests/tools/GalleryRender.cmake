# Renders each page of the widget gallery with velmora-widget-render: the page made visible and
# the first page hidden through --set, the demo's resources loaded from the staged application
# folder. Fails when a page does not render or its PNG is missing. Random choices use a fixed
# seed; widgets the game's code hands to particle systems are linked the same way here, and
# pages whose look builds up over time run for more frames.
# Inputs: TOOL, GALLERY (the widget file), APP_DIR (staged demo data), OUT_DIR.
if(NOT EXISTS ${APP_DIR}/data/ini/resources.ini)
  message("gallery: no staged demo data in ${APP_DIR}")
  return()
endif()
file(READ ${GALLERY} text)
string(REGEX MATCHALL "name=\"page_[A-Za-z0-9_]+\"" matches "${text}")
if(NOT matches)
  message(FATAL_ERROR "no pages (groups named page_...) in ${GALLERY}")
endif()
set(pages)
foreach(match ${matches})
  string(REGEX REPLACE "name=\"(page_[A-Za-z0-9_]+)\"" "\\1" page "${match}")
  list(APPEND pages ${page})
endforeach()
list(GET pages 0 first)
# The run-time references the gallery's own code hands over (a particle system's or a scenario's
# "widget").
set(links
  --link pages/page_particles/particles_dissolve/particles/widget=pages/page_particles/particles_dissolve/logo
  --link pages/page_scenarios/fade_and_move/fade/widget=pages/page_scenarios/fade_and_move/sprite
  --link pages/page_particles/particles_sampled/sampled/widget=pages/page_particles/particles_sampled/picture
  --link pages/page_scenarios/fade_and_move/move/widget=pages/page_scenarios/fade_and_move/sprite)
# Pages whose look builds up over time run for more frames.
set(frames_page_particles 100)
# Pages that change over time get a second picture later on: page, frames.
set(later page_scenarios 60 page_timeline 150)

file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})

function(render page frames png)
  execute_process(COMMAND ${TOOL} --app ${APP_DIR} --resources "data\\ini\\resources.ini" --frames ${frames}
                          --seed 1 ${links}
                          --set pages/${first}/visible=false --set pages/${page}/visible=true
                          ${GALLERY} ${png}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${png})
    message(FATAL_ERROR "page ${page} did not render (${rc}): ${out}${err}")
  endif()
  if(err)
    message(FATAL_ERROR "page ${page} rendered with reports: ${err}")
  endif()
  message("gallery: ${png}")
endfunction()

foreach(page ${pages})
  # Pages fade in and out: 20 frames let the fade settle.
  set(frames 20)
  if(DEFINED frames_${page})
    set(frames ${frames_${page}})
  endif()
  render(${page} ${frames} ${OUT_DIR}/${page}.png)
endforeach()
list(LENGTH later count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET later ${i} page)
  list(GET later ${j} frames)
  render(${page} ${frames} ${OUT_DIR}/${page}_later.png)
endforeach()
