# The game's answers to command-line input it cannot use: each case must exit with the given
# status and say the given thing on its error output.
#   cmake -DGAME=<velourin> -DDATA=<scratch folder> -P command_line_errors.cmake
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/folder.json")
file(WRITE "${DATA}/broken.json" "{\n  \"GameConfig\": {\"FirstSongID\": }\n}\n")

function(expect name status says)
  execute_process(COMMAND "${GAME}" --headless --frames 1 --data-dir "${DATA}/data" ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL status)
    message(FATAL_ERROR "${name}: exited with ${code}, not ${status}\n${out}\n${err}")
  endif()
  string(FIND "${err}" "${says}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the error output does not say \"${says}\"\n${err}")
  endif()
endfunction()

expect("missing config" 1 "${DATA}/missing.json: no such file" --config "${DATA}/missing.json")
expect("config is a folder" 1 "${DATA}/folder.json: is a folder" --config "${DATA}/folder.json")
expect("config not JSON" 1 "${DATA}/broken.json: not valid JSON at line 2, column 33" --config "${DATA}/broken.json")
expect("size without height" 2 "--size takes WIDTHxHEIGHT" --size 540)
expect("size too small" 2 "--size takes WIDTHxHEIGHT" --size 8x8)
