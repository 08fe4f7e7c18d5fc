#include <iostream>

#include "preview/preview_app.h"

int main(int argc, char** argv) { return vxpreview::run_preview(argc, argv, std::cout, std::cerr); }
