/*
 * Hands out the version text the build defines as QF_VERSION.
 */
#include "platform/BuildInfo.h"

namespace qf {

const char* BuildInfo::version() { return QF_VERSION; }

}  // namespace qf
