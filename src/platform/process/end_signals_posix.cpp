#include "platform/process/end_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vx {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written only while the signals wait, read only by the handler.
struct Removal {
  int dir_fd = AT_FDCWD;
  const char* name = nullptr;
};
Removal removals[32];
volatile sig_atomic_t painted_terminal = -1;

// Only async-signal-safe calls, on data prepared before.
void on_end_signal(int signal_number) {
  int saved = errno;
  int terminal = painted_terminal;
  if (terminal >= 0) {
    // Default colours, the cursor shown, the prompt on a fresh row below the
    // 25 rows of the display.
    static const char kRestore[] = "\x1B[0m\x1B[?25h\x1B[25;1H\n";
    ssize_t ignored = ::write(terminal, kRestore, sizeof kRestore - 1);
    static_cast<void>(ignored);
  }
  for (const Removal& removal : removals) {
    if (removal.name != nullptr) ::unlinkat(removal.dir_fd, removal.name, 0);
  }
  ::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
  errno = saved;
}

sigset_t end_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void end_cleanly_on_signals() {
  struct sigaction action = {};
  action.sa_handler = on_end_signal;
  action.sa_mask = end_signal_set();
  for (int signal_number : kEndSignals) {
    // A signal ignored by whoever started the run (nohup) stays ignored.
    struct sigaction before;
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

SignalsDeferred::SignalsDeferred() {
  sigset_t set = end_signal_set();
  ::sigprocmask(SIG_BLOCK, &set, &before_);
}

SignalsDeferred::~SignalsDeferred() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

int note_removal(int dir_fd, const char* name) {
  for (int i = 0; i < static_cast<int>(sizeof removals / sizeof removals[0]); ++i) {
    if (removals[i].name != nullptr) continue;
    removals[i].dir_fd = dir_fd;
    removals[i].name = name;
    return i;
  }
  return -1;
}

void forget_removal(int slot) {
  if (slot >= 0) removals[slot].name = nullptr;
}

void note_painted_terminal(int fd) { painted_terminal = fd; }

}  // namespace vx
