/*
 * Hands out the LANESPLIT_PROGRAM_VERSION text, which is fixed at compile time.
 */
#include "app/ProgramVersion.h"

#include "ProgramVersionValue.h"

namespace lanesplit {

const char* ProgramVersion::text() { return LANESPLIT_PROGRAM_VERSION; }

}  // namespace lanesplit
