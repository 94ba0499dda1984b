/* vtr.dll's exports, for vtr.def: the preprocessor alone reads this file
 * (make_vtr_def.cmake keeps the VTR_EXPORT marks of its output), so that
 * the calls and their ordinals come from VTR_CALLS and nowhere else. */
#include "vtr.h"

#define VTR_DEF_EXPORT(ordinal, name, function, every_frame) VTR_EXPORT(vtr_##function, ordinal)
VTR_CALLS(VTR_DEF_EXPORT)
VTR_EXPORT(vtr_ordinal, VTR_ORDINAL_ORDINAL)
