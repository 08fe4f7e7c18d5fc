// The configuration `vxbullet --init PACKAGE` writes: the example's
// settings and comments, with the package's screen file names, its clear
// and pause codes as the bytes they are, and a comment saying which
// package it was made for, where each code comes from and whether runs
// take --split.
#pragma once

#include <string>
#include <string_view>

#include "config/bbs_packages.h"

namespace vx {

// The whole file, each line ended by `line_end` ("\n", or "\r\n" where
// text files have that ending).
std::string package_configuration(const BbsPackage& package, std::string_view line_end = "\n");

// The comment lines, each "; " and at most 76 characters, that say the
// same of `text`, broken between words.
std::string comment_lines(std::string_view text, std::string_view line_end = "\n");

}  // namespace vx
