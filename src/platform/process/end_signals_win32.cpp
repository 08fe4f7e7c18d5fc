// Windows has no SIGHUP or SIGTERM for a console program; Ctrl-C ends it
// as the system ends any program, and the files it replaces stay whole.
#include "platform/process/end_signals.h"

namespace vx {

void end_cleanly_on_signals() {}

}  // namespace vx
