# One seed per staged scene definition of the demo (APP/data/scenes): the definition, then the
# story STORY without its XML declaration, padded with as many spaces as seeds before it so that the
# seeds play different tasks (the target picks one by the input's length); written into OUT.
file(MAKE_DIRECTORY ${OUT})
file(READ ${STORY} story)
string(REGEX REPLACE "<\\?xml[^>]*\\?>" "" story "${story}")
file(GLOB definitions ${APP}/data/scenes/*.xml)
set(padding "")
foreach(definition ${definitions})
  get_filename_component(name ${definition} NAME_WE)
  file(READ ${definition} text)
  file(WRITE ${OUT}/${name}.xml "${text}\n${story}${padding}")
  string(APPEND padding " ")
endforeach()
