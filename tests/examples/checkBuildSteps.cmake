# Fails unless the count of build steps that README (README.md) gives for the demo's first build
# ("about N build steps") lies within 2 % of the steps of that build: SOURCE configured in WORK
# as scripts/demo.sh configures build/release, its steps counted without building anything.
file(READ ${README} text)
string(REGEX REPLACE "[ \n]+" " " text "${text}")
string(REGEX MATCH "about ([0-9]+) build steps" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${README} gives no count of build steps ('about N build steps')")
endif()
set(stated ${CMAKE_MATCH_1})

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja
                        -DCMAKE_BUILD_TYPE=Release -DVXM_BUILD_TESTS=OFF -DVXM_BUILD_EXAMPLES=ON
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the demo's build failed:\n${out}")
endif()
execute_process(COMMAND ${NINJA} -C ${WORK} -t commands
                RESULT_VARIABLE rc OUTPUT_VARIABLE commands ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ninja -t commands failed: ${err}")
endif()
string(REGEX MATCHALL "\n" lines "${commands}")
list(LENGTH lines steps)
file(REMOVE_RECURSE ${WORK})

math(EXPR gap "${stated} - ${steps}")
if(gap LESS 0)
  math(EXPR gap "0 - ${gap}")
endif()
math(EXPR gap_percent "100 * ${gap}")
math(EXPR allowed "2 * ${steps}")
if(gap_percent GREATER allowed)
  message(FATAL_ERROR "${README} says about ${stated} build steps; the demo's build has ${steps}")
endif()
message(STATUS "the demo's build has ${steps} steps; ${README} says about ${stated}")
