# Writes vtr.def, vtr.dll's exports by ordinal, from VTR_CALLS in vtr.h:
# the C preprocessor expands vtr_def.c, and each VTR_EXPORT(name, ordinal)
# of its output becomes the line "name @ordinal".
# cmake -DCOMPILER=cc -DINCLUDE=dir -DSOURCE=vtr_def.c -DOUTPUT=vtr.def -P make_vtr_def.cmake
# -DLEAVE_OUT=N leaves out the export at ordinal N (for a stand-in toolkit
# that lacks one call, in the binding's tests).
execute_process(
  COMMAND ${COMPILER} -E -P -x c -I${INCLUDE} ${SOURCE}
  OUTPUT_VARIABLE expanded
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not preprocess ${SOURCE}")
endif()
string(REGEX MATCHALL "VTR_EXPORT\\(vtr_[a-z0-9_]+, *[0-9]+\\)" exports "${expanded}")
string(REGEX MATCHALL "VTR_EXPORT\\(" marks "${expanded}")
list(LENGTH exports read)
list(LENGTH marks made)
if(read EQUAL 0 OR NOT read EQUAL made)
  message(FATAL_ERROR "${SOURCE}: ${read} of its ${made} VTR_EXPORT marks read as (name, number)")
endif()

set(def "; vtr.dll's exports by ordinal, made from VTR_CALLS in vtr.h by the build.\n")
string(APPEND def "LIBRARY vtr\nEXPORTS\n")
foreach(export IN LISTS exports)
  string(REGEX REPLACE "VTR_EXPORT\\((vtr_[a-z0-9_]+), *([0-9]+)\\)" "\\1;\\2" export "${export}")
  list(GET export 0 name)
  list(GET export 1 ordinal)
  if(NOT ordinal STREQUAL "${LEAVE_OUT}")
    string(APPEND def "  ${name} @${ordinal}\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${def}")
