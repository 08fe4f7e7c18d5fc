// How a run ends when it is interrupted (SIGINT, SIGTERM, SIGHUP): the
// terminal set back if the status display was painted on it, every new file
// and every file the run created removed, and then the process ends by the
// same signal, as the system reports it. Nothing else is written.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace vx {

// Installs the handlers. A file-size limit (SIGXFSZ) is left to its default
// action: a write past it ends the run, and the files it replaces stay whole.
void end_cleanly_on_signals();

#ifndef _WIN32
// While one lives, the three signals wait: a file is noted or forgotten in
// the same step as it is created or renamed, so the handler never removes a
// file that is not the run's, nor misses one that is.
class SignalsDeferred {
 public:
  SignalsDeferred();
  ~SignalsDeferred();
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;

 private:
  sigset_t before_;
};

// Notes a file that the handler removes: `name` relative to the directory
// `dir_fd` (or AT_FDCWD). The name's storage must stay as it is until the
// slot is forgotten. Gives the slot, or -1 when every slot is taken (the
// file is then only removed by the run itself).
int note_removal(int dir_fd, const char* name);
void forget_removal(int slot);

// The terminal that the status display is painted on, set back (default
// colours, the cursor shown, on a fresh row below the display) when the
// run ends by a signal.
void note_painted_terminal(int fd);
#endif

}  // namespace vx
