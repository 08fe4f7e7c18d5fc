// vxscores: shows the Vexo card game's score files, or writes one from CSV.
#include <iostream>

#include "vxscores/vxscores.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return vx::run_vxscores(argc, argv, std::cin, std::cout, std::cerr);
}
