#include <iostream>

#include "platform/process/end_signals.h"
#include "preview/preview_app.h"

int main(int argc, char** argv) {
  // Interrupted, it removes the new files it was writing.
  vx::end_cleanly_on_signals();
  return vxpreview::run_preview(argc, argv, std::cout, std::cerr);
}
