// The BBS packages whose display codes the programs know, one row each:
// the bytes that clear the screen and that wait for a key, as the package
// expands them in a displayed file. `vxbullet --init` writes them into a
// configuration, `--check` names them instead of warning about them, and
// vxpreview cuts a screen file into the screens a caller sees at them.
// A package with no such codes shows one file per screen (`split`).
#pragma once

#include <string_view>

namespace vx {

struct BbsPackage {
  // The word given to --init, lower case.
  const char* name;
  // In messages: "Synchronet's clear screen".
  const char* display_name;
  // The header's and footer's bytes; empty when the package has none.
  std::string_view header;
  std::string_view footer;
  // What each code does, in messages.
  const char* header_code_name;
  const char* footer_code_name;
  // Whether the package shows one file per screen, so runs take --split.
  bool split;
};

// The rows are checked against each package's own source or manual; the
// guide says which.
inline constexpr BbsPackage kBbsPackages[] = {
    {"synchronet", "Synchronet", "\x01L", "\x01P", "clear screen", "pause", false},
    {"mystic", "Mystic", "|CL", "|PA", "clear screen", "pause", false},
    {"pcboard", "PCBoard", "@CLS@", "@MORE@", "clear screen", "pause", false},
    {"wwiv", "WWIV", "|[2J", "|@!", "clear screen", "pause", false},
    {"enigma", "ENiGMA\xC2\xBD", "", "", "", "", true},
    {"daydream", "DayDream", "", "", "", "", true},
    {"plain", "a package with no codes", "", "", "", "", true},
};

// The package called `name`, or nullptr.
constexpr const BbsPackage* find_bbs_package(std::string_view name) {
  for (const BbsPackage& package : kBbsPackages)
    if (name == package.name) return &package;
  return nullptr;
}

// The package whose clear-screen code is exactly `header` and whose pause
// code is exactly `footer`, or nullptr; packages without codes never match.
constexpr const BbsPackage* bbs_package_with_codes(std::string_view header, std::string_view footer) {
  for (const BbsPackage& package : kBbsPackages)
    if (!package.header.empty() && header == package.header && footer == package.footer) return &package;
  return nullptr;
}

}  // namespace vx
