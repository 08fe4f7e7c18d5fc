// The exit statuses of vxbullet, vxscores and vxpreview. Success and
// failure mean the same in all three; the usage status is vxbullet's and
// vxscores', since vxpreview's manual gives a bad command line status 1.
#pragma once

namespace vx {

enum ExitStatus : int {
  kExitSuccess = 0,  // everything asked for was done (--check: no errors)
  kExitFailure = 1,  // a file could not be read or written, or a check found an error
  kExitUsage = 2,    // a command line the program does not take
};

}  // namespace vx
