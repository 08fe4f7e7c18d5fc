// The BBS packages whose display codes the programs know, one row each:
// the bytes that clear the screen and that wait for a key, as the package
// expands them in a displayed file. `vxbullet --init` writes them into a
// configuration, `--check` names them instead of warning about them, and
// vxpreview cuts a screen file into the screens a caller sees at them.
// A package with no such codes shows one file per screen (`split`).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "config/screen_kinds.h"

namespace vx {

struct BbsPackage {
  // The word given to --init, lower case.
  const char* name;
  // In messages: "Synchronet's clear screen".
  const char* display_name;
  // The header's and footer's bytes; empty when the package has none.
  std::string_view header;
  std::string_view footer;
  // What each code does, in messages; empty when there is no code.
  const char* header_code_name;
  const char* footer_code_name;
  // Whether the package shows one file per screen, so runs take --split.
  bool split;
  // How the package's own documentation writes each code ("Ctrl-A L"),
  // for the comment of a configuration; empty when there is no code.
  const char* header_spelling;
  const char* footer_spelling;
  // The screen paths --init writes, in the order of kScreenKinds (ANSI,
  // text, RIPscrip): names in the game's directory, with a # where --split
  // puts the screen's number; "NONE" for a kind the package cannot show.
  std::array<const char*, std::size(kScreenKinds)> files;
  // The endings of the names the package looks for, in the order of
  // kScreenKinds, besides the screen kind's usual ones; nullptr for none.
  // An ending that starts with '.' is an extension; any other is how a
  // name without an extension ends, "" being any such name. Matched in
  // either case of ASCII letters.
  std::array<const char*, std::size(kScreenKinds)> endings;
  // Where the package wants the files and how it shows them, the end of
  // the line --init prints after "for Synchronet: ", in a POSIX system's
  // words; package_where() gives the words of the system the program runs on.
  const char* where;
  // Where the codes, names and places were taken from: the package's own
  // source files or its manual.
  const char* source;
};

// The rows are checked against each package's own source or manual; the
// guide says which. "plain" stands for any other package: no codes, one
// file per screen, each shown whole with the package's own pause.
inline constexpr BbsPackage kBbsPackages[] = {
    {"synchronet",
     "Synchronet",
     "\x01L",
     "\x01P",
     "clear screen",
     "pause",
     false,
     "Ctrl-A L",
     "Ctrl-A P",
     {"vexo.ans", "vexo.msg", "vexo.rip"},
     {nullptr, nullptr, nullptr},
     "make symbolic links to vexo.ans, vexo.msg and vexo.rip in its mods/text/menu directory (such as "
     "/sbbs/mods/text/menu; text/menu before 3.21) and show them with a command that displays the menu vexo "
     "(bbs.menu(\"vexo\")), which picks the file for each caller's terminal",
     "Synchronet's source: src/sbbs3/con_out.cpp (the Ctrl-A codes L and P), src/sbbs3/prntfile.cpp (menu files, "
     "mods/text/menu before text/menu, and the order .rip, .ans, .msg)"},
    {"mystic",
     "Mystic",
     "|CL",
     "|PA",
     "clear screen",
     "pause",
     false,
     "|CL",
     "|PA",
     {"vexo.ans", "vexo.asc", "NONE"},
     {nullptr, nullptr, nullptr},
     "make symbolic links to vexo.ans and vexo.asc in the theme's text directory (such as /mystic/themes/default/text) and show "
     "them with the menu command GD and the data vexo, which picks .ans for ANSI callers and .asc for the rest",
     "Mystic's manual: display codes (|CL clears the screen, |PA pauses) and the menu command GD (display a file)"},
    {"pcboard",
     "PCBoard",
     "@CLS@",
     "@MORE@",
     "clear screen",
     "more prompt",
     false,
     "@CLS@",
     "@MORE@",
     {"VEXOG", "VEXO", "VEXOR"},
     {"g", "", "r"},
     "name VEXO in BLT.LST as a bulletin, with the game's directory as the DOS emulator shows it to PCBoard "
     "(C:\\DOORS\\VEXO\\VEXO); PCBoard shows VEXOG to ANSI callers, VEXOR to RIPscrip callers and VEXO to the rest",
     "the PCBoard manual: the @ macros @CLS@ and @MORE@ (@PAUSE@ goes on by itself after 10 seconds), and "
     "graphics-specific display files (G for ANSI, R for RIPscrip)"},
    {"wwiv",
     "WWIV",
     "|[2J",
     "|@!",
     "clear screen",
     "pause",
     false,
     "|[2J",
     "|@!",
     {"vexo.ans", "vexo.msg", "NONE"},
     {nullptr, nullptr, nullptr},
     "make symbolic links to vexo.ans and vexo.msg in its gfiles directory and show them with a menu item whose command "
     "is PrintFile and data vexo (in menus/wwiv/main.mnu.json or wwivconfig's menu editor), which picks .ans for ANSI "
     "callers with colour and .msg for the rest",
     "WWIV's source: common/macro_context.cpp and bbs/interpret.cpp (|[2J clears the screen, |@! pauses), "
     "common/printfile.cpp (gfiles, the order .ans, .b&w, .msg)"},
    {"enigma",
     "ENiGMA\xC2\xBD",
     "",
     "",
     "",
     "",
     true,
     "",
     "",
     {"vexo#.ans", "vexo#.asc", "NONE"},
     {nullptr, nullptr, nullptr},
     "make symbolic links to vexo1.ans to vexo3.ans and vexo1.asc to vexo3.asc in its art/general directory (or a theme's) and "
     "give each screen an art entry of its own with pause: true, naming each file in full (vexo1.ans)",
     "ENiGMA\xC2\xBD's source: core/art.js (.ans and .asc read as code page 437; art has no clear-screen or "
     "pause code), its menu entries' pause option"},
    {"daydream",
     "DayDream",
     "",
     "",
     "",
     "",
     true,
     "",
     "",
     {"bulletin.#.gfx", "bulletin.#.txt", "NONE"},
     {".gfx", ".txt", nullptr},
     "make symbolic links to bulletin.1.gfx to bulletin.3.gfx and bulletin.1.txt to bulletin.3.txt in its "
     "bulletins directory "
     "(numbered to follow the bulletins there) and list them in bulletinmenu.gfx and .txt; it pauses after each",
     "DayDream's source: SRC/main/bulletin.c (bulletins/bulletin.N.gfx for ANSI callers, .txt for the rest, a "
     "pause after each), SRC/main/typetext.c (its ~# codes hold no clear screen)"},
    {"plain",
     "a package with no codes",
     "",
     "",
     "",
     "",
     true,
     "",
     "",
     {"vexo#.ans", "vexo#.asc", "vexo#.rip"},
     {nullptr, nullptr, nullptr},
     "show vexo1 to vexo3 (.ans, .asc or .rip, as the package names its display files) one after the other, each "
     "with the package's own pause",
     "no package's: one file per screen needs no code, and .ans, .asc and .rip are the names most packages give "
     "display files"},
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

// The first package whose header or footer alone is exactly `bytes`, or
// nullptr; empty bytes match none.
constexpr const BbsPackage* bbs_package_with_code(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  for (const BbsPackage& package : kBbsPackages)
    if (bytes == package.header || bytes == package.footer) return &package;
  return nullptr;
}

// Whether a known package looks for a file of this name for a screen file
// of `format`, by the endings above (the path's directories are ignored).
bool is_package_file_name(std::string_view path, ScreenFormat format);

// Where the package wants the files, as the line --init prints and the
// configuration's comment say it: the row's text on a POSIX system, and
// windows_where() of it on Windows.
std::string package_where(const BbsPackage& package);

// The row's text for a Windows sysop: a symbolic link there takes the
// administrator's rights, so the files are written into the package's
// directory by absolute paths, or copied there; and each path is written
// with '\' ("/sbbs/mods" becomes "C:\sbbs\mods", "text/menu" "text\menu").
std::string windows_where(std::string_view posix_where);

}  // namespace vx
