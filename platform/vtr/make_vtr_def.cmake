# Writes vtr.def, vtr.dll's exports by ordinal, from VTR_CALLS in vtr.h:
# the C preprocessor expands vtr_def.c, and each VTR_EXPORT(name, ordinal)
# of its output becomes the line "name @ordinal".
# cmake -DCOMPILER=cc -DINCLUDE=dir -DSOURCE=vtr_def.c -DOUTPUT=vtr.def -P make_vtr_def.cmake
execute_process(
  COMMAND ${COMPILER} -E -P -x c -I${INCLUDE} ${SOURCE}
  OUTPUT_VARIABLE expanded
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not preprocess ${SOURCE}")
endif()
string(REGEX MATCHALL "VTR_EXPORT\\(vtr_[a-z0-9_]+, *[0-9]+\\)" exports "${expanded}")
if(NOT exports)
  message(FATAL_ERROR "${SOURCE} expands to no VTR_EXPORT")
endif()

set(def "; vtr.dll's exports by ordinal, made from VTR_CALLS in vtr.h by the build.\n")
string(APPEND def "LIBRARY vtr\nEXPORTS\n")
foreach(export IN LISTS exports)
  string(REGEX REPLACE "VTR_EXPORT\\((vtr_[a-z0-9_]+), *([0-9]+)\\)" "  \\1 @\\2\n" line "${export}")
  string(APPEND def "${line}")
endforeach()
file(WRITE ${OUTPUT} "${def}")
