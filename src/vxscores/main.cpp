// vxscores: shows the Vexo card game's score files, or writes one from CSV.
#include <iostream>

#include "platform/files/whole_file.h"
#include "platform/process/end_signals.h"
#include "vxscores/vxscores.h"

int main(int argc, char** argv) {
  // The CSV on standard input and output is the score files' bytes.
  vx::use_binary_standard_streams();
  // Interrupted, it removes the new file it was writing.
  vx::end_cleanly_on_signals();
  std::ios::sync_with_stdio(false);
  return vx::run_vxscores(argc, argv, std::cin, std::cout, std::cerr);
}
