#include "driver/setup_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "charset/ascii_case.h"
#include "charset/code_page_437.h"
#include "config/bbs_packages.h"
#include "config/config_reader.h"
#include "config/screen_kinds.h"
#include "config/split_names.h"
#include "driver/driver.h"
#include "platform/files/file_probe.h"
#include "platform/files/locked_file.h"
#include "platform/files/replace_file.h"
#include "platform/files/trust_policy.h"
#include "platform/message_sink.h"
#include "platform/text_reader.h"
#include "scores/score_files.h"
#include "scores/score_record.h"

namespace vx {
namespace {

constexpr char kDefaultConfigPath[] = "VXBULLET.CFG";

// Passes the reads of a run's configuration reader through and keeps the
// bytes, so the check can look at the raw lines without a second read of
// a file that may be a pipe.
class RecordingSource final : public ByteSource {
 public:
  explicit RecordingSource(ByteSource& inner) : inner_(inner) {}
  long read(unsigned char* data, std::size_t size) override {
    long got = inner_.read(data, size);
    if (got > 0) bytes_.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(got));
    return got;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  ByteSource& inner_;
  std::string bytes_;
};

// Opens a score file as a run does, from the place the policy judged,
// with the run's sharing and its lock tests, reads its first record as a
// run would, and closes it at once.
Status test_score_file(FilePlace&& place, const char* name) {
  LockedFile file;
  Status status = file.open_score(std::move(place), score_share_mode(name));
  if (!status) return status;
  unsigned char record[ScoreRecord::kSize];
  if (file.read(record, sizeof record) < 0) status = Status::system_error(errno);
  (void)file.close();
  return status;
}

// Whether another program holds a lock on the file that a screen file's
// write lock would meet: the test of the strictest sharing, taken and let
// go at once, through a read-only open of the file the policy judged.
bool is_held_by_another_program(const char* path) {
  FilePlace place;
  if (!TrustPolicy::here().place(place, path).ok()) return false;
  LockedFile file;
  Status status = file.open_score(std::move(place), ShareMode::deny_read_write);
  if (status) (void)file.close();
  return status.what() == kLockedByAnotherProgram;
}

// What a refused place names for --check: the first directory of the
// path that another user may write, or, when what the path names was
// refused itself, empty.
std::string refused_directory(const FilePlace& place) {
  return std::strcmp(place.untrusted(), place.path()) == 0 ? std::string() : std::string(place.untrusted());
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string in_quotes(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// The path as a run's open sees it relative to the current directory,
// without the "./" in front, for comparing names that do not exist yet.
std::string_view plain_name(std::string_view path) {
  while (path.size() >= 2 && path[0] == '.' && (path[1] == '/' || path[1] == '\\')) path.remove_prefix(2);
  return path;
}

// The directory a new file of `path` is created in.
std::string directory_of(const std::string& path) {
#ifdef _WIN32
  std::size_t slash = path.find_last_of("/\\");
#else
  std::size_t slash = path.find_last_of('/');
#endif
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

std::string reason_of(const Status& status) {
  return status.error() != 0 ? std::strerror(status.error()) : status.what();
}

// What a sysop runs instead of a check as root that the path stops.
std::string run_as_owner(const char* path) { return "runuser -u " + owner_to_run_as(path) + " -- vxbullet --check"; }

// " (it belongs to user ID 0, this is user ID 1000)" when the two differ:
// the file left behind by a run as another user.
std::string owner_note(const FileFacts& facts) {
  if (!facts.has_owner || !has_user_ids() || facts.owner == effective_user()) return "";
  return " (it belongs to user ID " + std::to_string(facts.owner) + ", this is user ID " +
         std::to_string(effective_user()) + ")";
}

// The finding of a run as root in a directory, `path`, that another user
// may write.
std::string current_directory_refusal(const char* path) {
  return "the current directory is " + std::string(kWritableByOthers) +
         ": a run as root stops before reading the configuration; run as the user that owns the game's files "
         "instead (" +
         run_as_owner(path) + ")";
}

struct ScoreFileInfo {
  const char* name;
  bool single;  // one record, or a list of them
  FileFacts facts;
  Status probe;
};

const char* const kSplitScreens[3] = {"high score screen", "top ten screen", "single game screen"};

const char* const kColourNames[ColourTable::kEntries] = {
    "background colour",
    "heading box top/left intensity",
    "heading box top/left foreground",
    "heading box bottom/right intensity",
    "heading box bottom/right foreground",
    "credit box top/left intensity",
    "credit box top/left foreground",
    "credit box bottom/right intensity",
    "credit box bottom/right foreground",
    "title intensity",
    "title foreground",
    "column heading intensity",
    "column heading foreground",
    "score row intensity",
    "score row foreground",
    "credit line intensity",
    "credit line foreground",
};

class SetupCheck {
 public:
  SetupCheck(const char* config_path, bool split, const char* here)
      : config_path_(config_path), split_(split), here_(here) {}

  std::vector<Finding> run() {
    probe_score_files();
    if (!TrustPolicy::here().trusts_current_directory()) {
      // A run reads nothing more, and neither does the check.
      findings_.push_back(Finding{here_, 0, Finding::error, current_directory_refusal(".")});
      return std::move(findings_);
    }
    check_configuration();
    check_score_files();
    return std::move(findings_);
  }

 private:
  void add(Finding::Severity severity, int line, std::string text) {
    findings_.push_back(Finding{config_path_, line, severity, std::move(text)});
  }
  void add_for_file(const char* name, std::string text, Finding::Severity severity = Finding::warning) {
    findings_.push_back(Finding{name, 0, severity, std::move(text)});
  }
  int line_of(int setting) const { return reading_.lines[static_cast<std::size_t>(setting - 1)]; }

  void probe_score_files();
  void check_configuration();
  void read_raw_lines(const std::string& bytes);
  void check_screen_path(const ScreenKind& kind);
  // One file that a run writes for the screen path of `kind`: the path
  // itself, or with --split one of its three names. Returns whether it is
  // a plain file that a run can write, whose name is worth a look.
  bool check_screen_file(const ScreenKind& kind, const std::string& path);
  void check_replacement(const ScreenKind& kind, const std::string& path, FilePlace& place, const FileFacts& facts);
  bool check_screen_place(const ScreenKind& kind, const std::string& path, const FilePlace& place, FileFacts& facts,
                          bool refused);
  bool check_screen_identity(const ScreenKind& kind, const std::string& path, const FileFacts& facts);
  void check_split_name_against_paths(const ScreenKind& kind, const std::string& path);
  // A file name that BBS packages do not look for.
  void check_extension(const ScreenKind& kind, const std::string& path);
  void check_colour(int entry);
  void check_text_line(int setting, const char* name);
  void check_score_files();

  // A screen file looked at so far, in the order a run opens them.
  struct ScreenTarget {
    const ScreenKind* kind;
    std::string path;
    FileFacts facts;
  };

  const char* config_path_;
  bool split_;
  const char* here_;
  std::vector<Finding> findings_;
  Configuration config_;
  ConfigReading reading_;
  FileFacts config_facts_;
  // The significant lines as they are in the file, up to a NUL.
  std::string raw_[kSignificantLines];
  std::vector<ScreenTarget> targets_;
  ScoreFileInfo scores_[4] = {
      {kAllTimeFile, true, {}, {}},
      {kLastMonthFile, true, {}, {}},
      {kTopTenFile, false, {}, {}},
      {kSingleGameFile, false, {}, {}},
  };
};

void SetupCheck::probe_score_files() {
  for (ScoreFileInfo& score : scores_) score.probe = probe_file(looked_up(score.name), score.facts);
}

void SetupCheck::check_configuration() {
  if (std::strlen(config_path_) > kMaxSettingLength) {
    add(Finding::error, 0, std::string("cannot open: ") + std::strerror(ENAMETOOLONG));
    return;
  }
  // As root the configuration is judged before it is opened, as a run
  // judges it, and one that a run would refuse is not read at all.
  FilePlace place;
  if (!TrustPolicy::here().place(place, config_path_, FileRole::configuration).ok()) {
    std::string directory = refused_directory(place);
    if (directory.empty()) {
      add(Finding::error, 0,
          "the configuration file is " + std::string(kWritableByOthers) +
              ": a run as root stops before reading it; run as the user that owns it instead (" +
              run_as_owner(config_path_) + ")");
    } else {
      add(Finding::error, 0,
          "directory " + in_quotes(directory) + " is " + kWritableByOthers +
              ": a run as root stops before reading the configuration");
    }
    return;
  }
  (void)probe_file(place, config_facts_);
  // A FIFO, device or socket gives its bytes to whoever reads them, and a
  // FIFO waits for a writer: the check leaves them to the run. Standard
  // input in a pipe (/dev/stdin) is the check's own to read.
  bool own_input = false;
#ifndef _WIN32
  own_input = place.kernel_follows();
#endif
  if (config_facts_.kind == FileKind::other && !own_input) {
    add(Finding::warning, 0,
        std::string(config_facts_.fifo ? "a FIFO: --check does not read it, since reading would take the settings "
                                         "from the next run"
                                       : "not a regular file (a device or socket): --check does not read it, since "
                                         "what it gives the check it would not give the next run") +
            "; the screen paths, colours, header and footer are not checked");
    return;
  }
  LockedFile file;
  if (Status status = file.open_config(std::move(place)); !status) {
    std::string text = "cannot open: " + reason_of(status);
    if (status.error() == ENOENT) {
      text += "; vxbullet --init PACKAGE writes one for your BBS package (vxbullet --init lists them)";
    }
    add(Finding::error, 0, text);
    return;
  }
  RecordingSource recording(file);
  TextReader reader(recording);
  reading_ = read_configuration(reader, config_);
  (void)file.close();

  if (reading_.encoding == ConfigEncoding::utf16) {
    add(Finding::error, 1, "UTF-16 text: a run reads nothing from it; save the file as UTF-8 or plain text");
    return;
  }
  if (reading_.encoding == ConfigEncoding::utf8) {
    add(Finding::note, 1, "UTF-8 byte order mark: a run converts the header and footer to code page 437");
  }
  if (reading_.settings < kSignificantLines) {
    add(Finding::error, 0,
        std::to_string(reading_.settings) + " of " + std::to_string(kSignificantLines) + " settings found");
  }
  if (reading_.split_line != 0) {
    add(Finding::warning, reading_.split_line,
        "longer than 255 characters: a run takes what follows the 256th character as the next setting, so "
        "every setting after it is read from the line above its own");
  }
  if (reading_.cut_line != 0 && reading_.cut_line != reading_.split_line) {
    add(Finding::warning, reading_.cut_line, "longer than 255 characters: a run keeps only the first 256");
  }
  read_raw_lines(recording.bytes());
  for (const ScreenKind& kind : kScreenKinds) {
    if (kind.setting <= reading_.settings) check_screen_path(kind);
  }
  for (int entry = 0; entry < ColourTable::kEntries && entry + 4 <= reading_.settings; ++entry) check_colour(entry);
  if (reading_.settings >= 21) check_text_line(21, "header");
  if (reading_.settings >= 22) check_text_line(22, "footer");
}

// The same lines a second time, from the bytes the reader took: the text
// of each significant line before conversion or parsing.
void SetupCheck::read_raw_lines(const std::string& bytes) {
  SpanSource source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  TextReader reader(source);
  if (reading_.encoding == ConfigEncoding::utf8) (void)reader.starts_with("\xEF\xBB\xBF", 3, true);
  char line[kMaxSettingLength + 1];
  int n = 0;
  while (n < reading_.settings) {
    long length = reader.read_line(line, kMaxSettingLength);
    if (length < 0) break;
    if (line[0] == ';') continue;
    std::string text(line);  // up to a NUL, as the setting holds it
    if (!text.empty() && text.back() == '\n') text.pop_back();
    raw_[n++] = std::move(text);
  }
}

void SetupCheck::check_screen_path(const ScreenKind& kind) {
  const char* setting = kind.path_in(config_);
  if (is_none(setting)) return;
  int line = line_of(kind.setting);
  std::string path = setting;
  std::string name = kind.name;
  if (path.empty()) {
    add(Finding::error, line, "empty " + name + " path: a run cannot open it (NONE switches the file off)");
    return;
  }
  if (equal_ignoring_case(trimmed(path), "NONE")) {
    add(Finding::warning, line,
        "the " + name + " path " + in_quotes(path) +
            " is not NONE, which is upper case with nothing around it: a run writes a file of that name");
    return;
  }
  // The extension is looked at only in a path with no other finding.
  bool odd_name = false;
  bool blank_first = is_blank(path.front());
  bool blank_last = is_blank(path.back());
  if (blank_first || blank_last) {
    odd_name = true;
    const char* where = blank_first && blank_last ? "at both ends" : blank_first ? "at its start" : "at its end";
    add(Finding::warning, line,
        "the " + name + " path " + in_quotes(path) + " has a blank " + where +
            ", which a run keeps as part of the file name");
  }
  if (path.find(';') != std::string::npos) {
    odd_name = true;
    add(Finding::warning, line,
        "the " + name + " path " + in_quotes(path) +
            " holds ';': a comment must be a line of its own, so a run takes all of it as the file name");
  }
  if (!split_) {
    // A # is numbered by --split only: a set-up named for it and run
    // without it writes one file that no BBS looks for.
#ifdef _WIN32
    std::size_t slash = path.find_last_of("/\\");
#else
    std::size_t slash = path.find_last_of('/');
#endif
    if (path.find('#', slash == std::string::npos ? 0 : slash + 1) != std::string::npos) {
      odd_name = true;
      add(Finding::warning, line,
          "the " + name + " path " + in_quotes(path) +
              " holds '#', which only --split turns into a screen's number: a run without --split writes a file "
              "of that name; check as the runs go (vxbullet --check --split)");
    }
    if (check_screen_file(kind, path) && !odd_name) check_extension(kind, path);
    return;
  }
  // A device, a FIFO or the program's own output takes the three screens
  // in order, as without --split.
  if (written_as_stream(looked_up(setting))) {
    add(Finding::note, line,
        "with --split the " + name + " " + in_quotes(path) +
            " is not split: it is written as a stream (a device, a FIFO or the program's own output), the three "
            "screens in order");
    check_screen_file(kind, path);
    return;
  }
  bool plain_files = true;
  for (int part = 0; part < 3; ++part) {
    std::string split = split_name(setting, part + 1).text;
    add(Finding::note, line,
        "with --split the " + std::string(kSplitScreens[part]) + " of the " + name + " goes to " + in_quotes(split));
    plain_files = check_screen_file(kind, split) && plain_files;
    check_split_name_against_paths(kind, split);
  }
  // The three names share their extension.
  if (plain_files && !odd_name) check_extension(kind, split_name(setting, 1).text);
}

bool SetupCheck::check_screen_file(const ScreenKind& kind, const std::string& path) {
  // As root, what a run would refuse is looked at but never opened.
  FilePlace place;
  bool refused = !TrustPolicy::here().place(place, path.c_str()).ok();
  if (refused) {
    std::string directory = refused_directory(place);
    std::string what = directory.empty() ? std::string(" is ") : ": directory " + in_quotes(directory) + " is ";
    add(Finding::error, line_of(kind.setting),
        "the " + std::string(kind.name) + " " + in_quotes(path) + what + kWritableByOthers +
            ": a run as root stops before writing any bulletin");
    place = looked_up(path.c_str());
  }
  targets_.push_back(ScreenTarget{&kind, path, FileFacts{}});
  FileFacts& facts = targets_.back().facts;
  if (!check_screen_place(kind, path, place, facts, refused)) return false;
  if (check_screen_identity(kind, path, facts)) return false;
  if (!refused) check_replacement(kind, path, place, facts);
  return facts.kind == FileKind::regular || facts.kind == FileKind::missing;
}

// A split name that another screen path names as it stands: a run without
// --split writes that file with the other screens.
void SetupCheck::check_split_name_against_paths(const ScreenKind& kind, const std::string& path) {
  std::string_view plain = plain_name(path);
  for (const ScreenKind& other : kScreenKinds) {
    const char* setting = other.path_in(config_);
    if (other.setting > reading_.settings || is_none(setting) || plain != plain_name(setting)) continue;
    add(Finding::warning, line_of(kind.setting),
        "the " + std::string(kind.name) + " " + in_quotes(path) + " of --split is the " + other.name + " on line " +
            std::to_string(line_of(other.setting)) +
            " of a run without --split: the two kinds of run write over each other's bulletins");
  }
}

void SetupCheck::check_extension(const ScreenKind& kind, const std::string& path) {
  int line = line_of(kind.setting);
  // DayDream's .gfx and .txt, PCBoard's VEXOG and VEXOR.
  if (is_package_file_name(path, kind.format)) return;
  std::string expected;
  for (std::string_view ending : kind.endings) {
    if (ends_with_ignoring_case(path, ending)) return;
    if (!ending.empty()) expected += (expected.empty() ? "" : " or ") + std::string(ending);
  }
  add(Finding::warning, line,
      "the " + std::string(kind.name) + " " + in_quotes(path) + " does not end in " + expected +
          ", the name BBS packages look for");
}

// How a run puts the new bulletin in place: a file that a replacement would
// harm is rewritten in place, where a BBS reading it then can see it half
// written; and a new file that a killed run left beside it.
void SetupCheck::check_replacement(const ScreenKind& kind, const std::string& path, FilePlace& place,
                                   const FileFacts& facts) {
  int line = line_of(kind.setting);
  std::string name = kind.name;
  if (facts.kind == FileKind::regular && check_writable(place, facts.kind).ok()) {
    if (InPlace why = in_place_for(place); why != InPlace::no) {
      add(Finding::warning, line,
          "the " + name + " " + in_quotes(path) + " is rewritten in place, not replaced by a new file: " +
              in_place_reason(why) + "; a BBS that shows it during a run can show it half written");
    }
  }
  // The new file is made beside the real file (a link's target), named
  // after it.
  if (facts.kind == FileKind::other) return;
  for (const std::string& leftover : leftover_new_files(place)) {
    add(Finding::warning, line,
        in_quotes(leftover) + " is a new " + name +
            " that an earlier run made and could not put in place (it was killed); it can be removed");
  }
}

// Whether a run could open the screen file: an existing one written, a new
// one created. Returns false when the place itself is wrong.
bool SetupCheck::check_screen_place(const ScreenKind& kind, const std::string& path, const FilePlace& place,
                                    FileFacts& facts, bool refused) {
  int line = line_of(kind.setting);
  if (Status status = probe_file(place, facts); !status) {
    add(Finding::error, line, "cannot reach " + in_quotes(path) + ": " + reason_of(status));
    return false;
  }
  if (facts.kind == FileKind::directory) {
    add(Finding::error, line, "the " + std::string(kind.name) + " " + in_quotes(path) + " is a directory");
    return false;
  }
  if (facts.block_device) {
    add(Finding::error, line,
        "the " + std::string(kind.name) + " " + in_quotes(path) +
            " is a block device: a run refuses to write a bulletin over a disk, and stops");
    return false;
  }
  if (facts.kind != FileKind::missing) {
    if (Status status = check_writable(place, facts.kind); !status) {
      add(Finding::error, line, "cannot write " + in_quotes(path) + ": " + reason_of(status) + owner_note(facts));
    } else if (!refused && facts.kind == FileKind::regular && is_held_by_another_program(path.c_str())) {
      add(Finding::warning, line,
          "the " + std::string(kind.name) + " " + in_quotes(path) +
              " is held by another program right now; a run now would stop and keep the old bulletins");
    }
    return true;
  }
  std::string directory = directory_of(path);
  FileFacts holder;
  Status status = probe_directory(place, holder);
  if (!status) {
    add(Finding::error, line,
        "cannot create " + in_quotes(path) + ": directory " + in_quotes(directory) + ": " + reason_of(status));
  } else if (holder.kind == FileKind::missing) {
    add(Finding::error, line,
        "cannot create " + in_quotes(path) + ": directory " + in_quotes(directory) + " does not exist");
  } else if (holder.kind != FileKind::directory) {
    add(Finding::error, line, "cannot create " + in_quotes(path) + ": " + in_quotes(directory) + " is not a directory");
  } else if (Status writable = check_directory_writable(place); !writable) {
    add(Finding::error, line,
        "cannot create " + in_quotes(path) + " in directory " + in_quotes(directory) + ": " + reason_of(writable) +
            owner_note(holder));
  } else {
    return true;
  }
  return false;
}

// A screen file that is a score file, the configuration or another screen
// file: by identity where the file exists, by name where it does not yet.
// Returns whether it is one.
bool SetupCheck::check_screen_identity(const ScreenKind& kind, const std::string& path, const FileFacts& facts) {
  int line = line_of(kind.setting);
  std::string name = kind.name;
  std::string_view plain = plain_name(path);
  for (const ScoreFileInfo& score : scores_) {
    if (same_file(facts, score.facts)) {
      add(Finding::error, line,
          "the " + name + " " + in_quotes(path) + " is the score file " + score.name +
              ": a run refuses to write over the game's scores, and stops");
      return true;
    }
    if (equal_ignoring_case(plain, score.name)) {
      add(Finding::error, line,
          "the " + name + " " + in_quotes(path) + " has the name of the score file " + score.name +
              ": a run would put a bulletin where the game looks for its scores");
      return true;
    }
  }
  // A configuration read from a device (/dev/stdin on a terminal) shares
  // it with whatever else names that device.
  bool config_is_file = config_facts_.kind == FileKind::regular;
  if ((config_is_file && same_file(facts, config_facts_)) || plain == plain_name(config_path_)) {
    add(Finding::error, line,
        "the " + name + " " + in_quotes(path) +
            " is the configuration file: a run refuses to write over it, and stops");
    return true;
  }
  // A device or FIFO named twice is opened twice; only a file conflicts.
  if (facts.kind == FileKind::other) return false;
  // Every file before this one, which is the last of the targets.
  for (std::size_t earlier = 0; earlier + 1 < targets_.size(); ++earlier) {
    const ScreenTarget& other = targets_[earlier];
    if (other.facts.kind == FileKind::other) continue;
    if (same_file(facts, other.facts) || plain == plain_name(other.path)) {
      std::string other_name = other.kind->name;
      if (split_) other_name += " " + in_quotes(other.path);
      add(Finding::error, line,
          "the " + name + " " + in_quotes(path) + " is the same file as the " + other_name + " on line " +
              std::to_string(line_of(other.kind->setting)) + ": a run stops at the second");
      return true;
    }
  }
  return false;
}

void SetupCheck::check_colour(int entry) {
  int setting = entry + 4;
  const std::string& raw = raw_[setting - 1];
  int value = config_.colours.entries[static_cast<std::size_t>(entry)];
  int low = entry == 0 ? 40 : entry % 2 == 1 ? 0 : 30;
  int high = entry == 0 ? 47 : entry % 2 == 1 ? 1 : 37;

  // A plain decimal number: blanks around it at most, one sign, digits.
  std::string_view text = trimmed(raw);
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  bool plain = !digits.empty();
  long long exact = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') plain = false;
    else if (exact < 1000000) exact = exact * 10 + (c - '0');
  }
  if (negative) exact = -exact;

  std::string name = kColourNames[entry];
  std::string range = std::to_string(low) + " to " + std::to_string(high);
  std::string written = std::to_string(value);
  if (!plain) {
    std::string text_of_finding =
        name + ": " + in_quotes(raw) + " is not a plain decimal number; a run writes " + written;
    if (value < low || value > high) text_of_finding += ", which is outside " + range;
    add(Finding::warning, line_of(setting), text_of_finding);
  } else if (exact < low || exact > high) {
    add(Finding::warning, line_of(setting),
        name + ": " + std::string(text) + " is outside " + range + "; a run writes " + written);
  }
}

// The header or footer: bytes that reach callers other than as meant.
void SetupCheck::check_text_line(int setting, const char* name) {
  const char* value = setting == 21 ? config_.screen_header : config_.screen_footer;
  if (is_none(value)) return;
  const std::string& raw = raw_[setting - 1];
  int line = line_of(setting);
  std::string label = name;
  if (equal_ignoring_case(trimmed(raw), "NONE")) {
    add(Finding::warning, line,
        label + " " + in_quotes(raw) + " is not NONE, which is upper case with nothing around it: a run writes it " +
            (setting == 21 ? "before" : "after") + " every screen");
    return;
  }

  if (raw == "@PAUSE@") {
    add(Finding::warning, line,
        label + " is PCBoard's @PAUSE@, which goes on by itself after 10 seconds; @MORE@ waits for the caller");
    return;
  }
  // A package's own code, as --init writes it.
  if (const BbsPackage* package = bbs_package_with_code(raw)) {
    bool is_header = raw == package->header;
    std::string code = std::string(package->display_name) + "'s " +
                       (is_header ? package->header_code_name : package->footer_code_name) + " (" +
                       (is_header ? package->header_spelling : package->footer_spelling) + ")";
    if (is_header == (setting == 21)) {
      add(Finding::note, line, label + " is " + code);
    } else {
      add(Finding::warning, line,
          label + " is " + code + ", which belongs in the " + (is_header ? "header" : "footer") + ": a run writes it " +
              (setting == 21 ? "before" : "after") + " every screen");
    }
    return;
  }

  for (char c : raw) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != 0x1B && byte != '\t') || byte == 0x7F) {
      char code[48];
      if (byte == 0x7F) {
        std::snprintf(code, sizeof code, "0x7F (DEL)");
      } else {
        std::snprintf(code, sizeof code, "0x%02X (Ctrl-%c)", byte, static_cast<char>(byte + 0x40));
      }
      add(Finding::warning, line,
          label + " holds the control byte " + code +
              ", which only some BBSes take as a code of their own; others send it to the caller as it is");
      break;
    }
  }

  bool non_ascii = false, all_valid = true;
  std::string first_invalid_free;  // the first character with no code page 437 byte
  std::string first_non_ascii;
  for (std::string_view rest = raw; !rest.empty();) {
    Utf8Character character = decode_utf8(rest);
    if (static_cast<unsigned char>(rest[0]) >= 0x80) {
      non_ascii = true;
      if (!character.valid) all_valid = false;
      else if (first_non_ascii.empty()) first_non_ascii = std::string(rest.substr(0, character.length));
      if (character.valid && first_invalid_free.empty() && cp437_of_unicode(character.character) < 0) {
        first_invalid_free = std::string(rest.substr(0, character.length));
      }
    }
    rest.remove_prefix(character.length);
  }
  if (!non_ascii) return;
  if (reading_.encoding == ConfigEncoding::bytes) {
    if (!all_valid) return;  // code page 437 bytes, as a run writes them
    std::string shown;
    for (char c : first_non_ascii) append_utf8(shown, glyph_of_cp437(static_cast<unsigned char>(c)));
    add(Finding::warning, line,
        label + " is UTF-8 text in a file without a byte order mark: callers see code page 437, " + in_quotes(shown) +
            " for " + in_quotes(first_non_ascii) + "; save the file as UTF-8 with a byte order mark");
    return;
  }
  if (!all_valid) {
    add(Finding::warning, line, label + " holds bytes that are not UTF-8; a run writes '?' for each");
  }
  if (!first_invalid_free.empty()) {
    add(Finding::warning, line,
        label + ": " + in_quotes(first_invalid_free) + " has no code page 437 character; a run writes '?' for it");
  }
}

void SetupCheck::check_score_files() {
  bool none_present = true;
  for (const ScoreFileInfo& score : scores_) {
    if (!score.probe || score.facts.kind != FileKind::missing) none_present = false;
  }
  if (none_present) {
    std::string here = current_directory();
    findings_.push_back(Finding{here, 0, Finding::warning,
                                "none of the score files VALLTIME.DAT, VEXO.MB4, VEXO.SCR, GAMEHIGH.DAT is in "
                                "this directory; run from the game's directory"});
    return;
  }
  for (const ScoreFileInfo& score : scores_) {
    std::string instead =
        score.single ? "a run shows \"NoOneYet\" in its place" : "a run shows an empty list in its place";
    // A file that is there but cannot be read stops a run: an error.
    const std::string stops = "a run stops there and keeps the old bulletins";
    if (!score.probe) {
      add_for_file(score.name, "cannot read: " + reason_of(score.probe) + "; " + stops, Finding::error);
      continue;
    }
    // Judged first, as a run judges it before anything else.
    FilePlace place;
    if (!TrustPolicy::here().place(place, score.name).ok()) {
      std::string directory = refused_directory(place);
      std::string what = directory.empty() ? std::string("is ") : "directory " + in_quotes(directory) + " is ";
      add_for_file(score.name, what + kWritableByOthers + ": a run as root stops there and keeps the old bulletins",
                   Finding::error);
      continue;
    }
    switch (score.facts.kind) {
      case FileKind::missing: add_for_file(score.name, "missing; " + instead); continue;
      case FileKind::directory: add_for_file(score.name, "is a directory, not a score file; " + instead); continue;
      case FileKind::other: add_for_file(score.name, "not a regular file; " + instead); continue;
      case FileKind::regular: break;
    }
    if (Status status = test_score_file(std::move(place), score.name); !status) {
      if (status.what() == kLockedByAnotherProgram) {
        add_for_file(score.name,
                     "held by another program right now; a run now would stop there and keep the old "
                     "bulletins",
                     Finding::error);
      } else {
        add_for_file(score.name, "cannot read: " + reason_of(status) + "; " + stops, Finding::error);
      }
      continue;
    }
    std::uint64_t size = score.facts.size;
    if (score.single && size < ScoreRecord::kSize) {
      add_for_file(score.name,
                   "cut short: " + std::to_string(size) + " bytes, less than one 196-byte record; " + instead);
    } else if (!score.single && size % ScoreRecord::kSize != 0) {
      add_for_file(score.name, "cut short: " + std::to_string(size % ScoreRecord::kSize) +
                                   " bytes after the last whole record (a record is 196 bytes); a run ignores them");
    }
  }
}

std::string count_of(int count, const char* singular) {
  if (count == 0) return std::string("no ") + singular + "s";
  return std::to_string(count) + " " + singular + (count == 1 ? "" : "s");
}

}  // namespace

std::vector<Finding> check_setup(const char* config_path, bool split, const char* here) {
  return SetupCheck(config_path, split, here).run();
}

std::string format_findings(const char* config_path, const std::vector<Finding>& findings) {
  static const char* const kSeverities[] = {"note", "warning", "error"};
  std::string out;
  int errors = 0, warnings = 0;
  // Paths and settings in a finding are quoted as every message quotes
  // them; the whole line passes, since the check's own text is left as it
  // is.
  for (const Finding& finding : findings) {
    out += quote_controls(finding.where);
    if (finding.line > 0) {
      out += ':';
      out += std::to_string(finding.line);
    }
    out += ": ";
    out += kSeverities[finding.severity];
    out += ": " + quote_controls(finding.text) + "\n";
    if (finding.severity == Finding::error) ++errors;
    if (finding.severity == Finding::warning) ++warnings;
  }
  out += quote_controls(config_path) + ": " + count_of(errors, "error") + ", " + count_of(warnings, "warning") + "\n";
  return out;
}

int run_setup_check(const char* config_path, bool split, OutputTarget& standard_output, OutputTarget& standard_error,
                    const char* directory) {
  if (config_path == nullptr) config_path = kDefaultConfigPath;
  std::vector<Finding> findings;
  const char* named = config_path;
  // A directory that cannot be entered stands where the configuration that
  // cannot be opened would.
  FilePlace directory_place;
  Status entered = directory != nullptr ? TrustPolicy::here().enter_directory(directory_place, directory) : Status();
  if (entered.what() == kWritableByOthers && TrustPolicy::refused_itself(directory_place, directory)) {
    findings.push_back(Finding{directory, 0, Finding::error, current_directory_refusal(directory)});
    named = directory;
  } else if (entered.what() == kWritableByOthers) {
    // A link another user put on the way would choose the directory.
    findings.push_back(Finding{directory, 0, Finding::error,
                               "directory " + in_quotes(directory_place.untrusted()) + " is " + kWritableByOthers +
                                   ": a run as root stops before reading the configuration"});
    named = directory;
  } else if (!entered.ok()) {
    findings.push_back(Finding{directory, 0, Finding::error, "cannot open: " + reason_of(entered)});
    named = directory;
  } else {
    findings = check_setup(config_path, split, directory != nullptr ? directory : ".");
  }
  std::string text = format_findings(named, findings);
  if (int error = standard_output.write_all(text.data(), text.size()); error != 0) {
    (void)MessageSink(kProgram, standard_error)
        .say(std::string("cannot write standard output: ") + std::strerror(error));
    return kExitFailure;
  }
  for (const Finding& finding : findings) {
    if (finding.severity == Finding::error) return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace vx
