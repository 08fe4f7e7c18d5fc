#include "platform/process/process.h"

namespace vx {

// A Windows process has neither closed descriptors that a file could take
// nor a signal for a broken pipe: a write to it fails.
void prepare_process() {}

}  // namespace vx
