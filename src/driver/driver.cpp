#include "driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "bulletin/bulletin_sequence.h"
#include "config/config_reader.h"
#include "config/screen_kinds.h"
#include "config/split_names.h"
#include "driver/command_line.h"
#include "platform/files/file_probe.h"
#include "platform/files/locked_file.h"
#include "platform/files/replace_file.h"
#include "platform/files/trust_policy.h"
#include "platform/message_sink.h"
#include "platform/text_reader.h"
#include "scores/score_files.h"
#include "version.h"

namespace vx {
namespace {

constexpr char kDefaultConfigPath[] = "VXBULLET.CFG";
constexpr int kStatusRow = 9;
constexpr int kMessageRow = 8;

constexpr char kNone[] = "NONE";

// Whether `path` names a device, a FIFO or the program's own output, only
// looked at (the run's open judges it).
bool names_a_stream(const char* path) { return written_as_stream(looked_up(path)); }

// Why a screen path is refused that names one of the run's own inputs.
constexpr char kIsAScoreFile[] = "a score file of the game, not a screen file";
constexpr char kIsTheConfiguration[] = "the configuration file, not a screen file";

// The existing regular files that the run reads: writing a bulletin over
// one would destroy the game's scores or the configuration. Found by
// identity, so another spelling or a link to them is seen too.
class RunInputs {
 public:
  explicit RunInputs(const char* config_path) {
    note(config_path, config_);
    for (std::size_t i = 0; i < std::size(kScoreFileNames); ++i) note(kScoreFileNames[i], scores_[i]);
  }

  // Success, or why the screen file at `place` must not be written.
  Status check_screen(const FilePlace& place) const {
    FileFacts screen;
    if (!probe_file(place, screen).ok()) return Status();
    if (screen.block_device) return Status::failure(kBlockDevice);
    if (screen.kind != FileKind::regular) return Status();
    if (config_.kind == FileKind::regular && same_file(screen, config_)) return Status::failure(kIsTheConfiguration);
    for (const FileFacts& score : scores_) {
      if (score.kind == FileKind::regular && same_file(screen, score)) return Status::failure(kIsAScoreFile);
    }
    return Status();
  }

 private:
  // Only looked at, never opened: resolved without a judge.
  static void note(const char* path, FileFacts& facts) {
    if (!probe_file(looked_up(path), facts).ok()) facts = FileFacts{};
  }
  FileFacts config_;
  FileFacts scores_[std::size(kScoreFileNames)];
};

// One screen file: its configured path, the open file, its stream, which
// holds the file's whole new content until it is written, and the
// replacement that puts that content in place. It is enabled while the
// file is open. The path is resolved once: its checks, its open and its
// replacement all go through the directory found then, which the open
// file keeps.
struct ScreenFile {
  const char* path = nullptr;
  LockedFile file;
  TextOutputStream stream;
  FileReplacement replacement;

  bool enabled() const { return file.is_open(); }
  // Replaces the file with the content (or writes it in place) and closes
  // it; a failure keeps the old file.
  Status replace();
};

// The system's reason alone, as the reason line gives it.
Status reason_of(const Status& failure) {
  return failure.error() != 0 ? Status::system_error(failure.error()) : failure;
}

Status ScreenFile::replace() {
  // Content that did not fit is never written, so the old file stays.
  if (stream.error() != 0) return Status::system_error(stream.error());
  Status done = replacement.begin(file);
  if (done.ok()) {
    stream.attach(&replacement);
    if (int error = stream.flush(); error != 0) done = Status::system_error(error);
  }
  if (done.ok()) done = replacement.commit();
  if (!done.ok()) replacement.abandon();
  return reason_of(done);
}

class Driver {
 public:
  explicit Driver(ProgramIo& io) : io_(io), console_(io.console) {}

  int run(int argc, const char* const* argv);

 private:
  void paint_head();
  // `reason_path` is the path the reason line names, when not `path`.
  int report_open_error(const char* path, bool is_input, const Status& reason, const char* reason_path = nullptr);
  // A score file that is there but could not be opened, locked or read.
  int report_score_error(const ScoreReader& scores);
  int report_read_error(const char* path, int settings_found);
  int report_utf16_error(const char* path);
  int report_write_error(const char* path, const Status& reason);
  // Shows the message, made of `pieces`, centred on the message row between
  // two bells; or, when there is no terminal, as a plain line on standard
  // error followed by "vxbullet: PATH: REASON" when there is a reason, both
  // in one write so that runs sharing a log never interleave them.
  void show_fatal(std::initializer_list<std::string_view> pieces, const char* path = nullptr,
                  const Status* reason = nullptr);
  int close_all_files(int status);
  int open_screen_files(const char* config_path);
  int replace_screen_files();
  // The screen files of the configuration in their order, each format's
  // one file, or with --split three, in a row.
  void list_screen_files(bool split);
  ScreenOutputs screen_outputs();
  std::span<ScreenFile> screens() { return std::span<ScreenFile>(screens_, screen_count_); }

  ProgramIo& io_;
  Console& console_;
  // -C's DIR, which a failed open may name instead of the configuration.
  const char* directory_ = nullptr;
  // The command line as given, for the advice after a refusal.
  std::string command_;
  Configuration config_;
  // In the order of kScreenKinds; with --split each of them as three
  // files, one per screen in the bulletins' order.
  ScreenFile screens_[kMaxScreenFiles];
  SplitName split_names_[kMaxScreenFiles];
  std::size_t screen_count_ = 0;
  int parts_ = 1;
  bool score_failed_ = false;
  // Per screen kind: whether its three screens go to one file.
  bool whole_[std::size(kScreenKinds)] = {};
};

void Driver::paint_head() {
  console_.clear_screen();
  console_.set_colour(12);
  console_.move_to(29, 1);
  console_.write("Brambleworks Presents!");
  console_.move_to(10, 2);
  console_.write("VXBULLET, Vexo Solitaire External Bulletin Creator v" VXBULLET_VERSION);
  console_.move_to(10, 3);
  console_.write("--------------------------------------------------------");
  console_.set_colour(9);
  console_.move_to(1, kStatusRow);
  console_.write("Opening and Reading Configuration File..........");
  console_.flush();
}

// The command line as a shell takes it back: a word with anything but
// letters, digits and ordinary punctuation in single quotes.
std::string command_text(int argc, const char* const* argv) {
  std::string text = "vxbullet";
  for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
    std::string_view word = argv[index];
    bool plain = !word.empty() && word.find_first_not_of(
                                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789_./:=,+-@%") == std::string_view::npos;
    text += ' ';
    if (plain) {
      text += word;
      continue;
    }
    text += '\'';
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += '\'';
  }
  return text;
}

std::string reason_line(const char* path, const Status& reason) {
  return message_line(kProgram, std::string(path) + ": " + reason.message());
}

void Driver::show_fatal(std::initializer_list<std::string_view> pieces, const char* path, const Status* reason) {
  // Every piece is quoted, the program's own (which quoting leaves as it
  // is) and the configured paths alike.
  std::string message;
  for (std::string_view piece : pieces) message += quote_controls(piece);
  if (!console_.is_terminal()) {
    message += '\n';
    if (reason != nullptr) message += reason_line(path, *reason);
    io_.standard_error.write_all(message.data(), message.size());
    return;
  }
  // Centred by the length shown. A column below 1 is outside the screen:
  // the move is ignored and the message starts at column 1, where clearing
  // the row left the cursor.
  long column = 40 - static_cast<long>(message.size() / 2);
  console_.move_to(1, kMessageRow);
  console_.clear_to_end_of_row();
  if (column >= 1) console_.move_to(static_cast<int>(column), kMessageRow);
  console_.write("\a");
  console_.write(message);
  console_.write("\a");
}

int Driver::report_open_error(const char* path, bool is_input, const Status& reason, const char* reason_path) {
  if (reason_path == nullptr) reason_path = path;
  show_fatal({"Error Opening ", path, " file for ", is_input ? "Input" : "Output", " ...... Aborting!"}, reason_path,
             &reason);
  int status = close_all_files(kExitFailure);
  // A sysop who tries a root run by hand sees why it was refused, once the
  // display has ended; the display itself shows it as any failed open.
  // So does one whose configuration is not there, with how to write one,
  // and one whose score file could not be read.
  bool root_refusal =
      TrustPolicy::here().applies() && (reason.what() == kWritableByOthers || reason.what() == kBlockDevice);
  bool no_config =
      is_input && !score_failed_ && path != directory_ && reason.what().empty() && reason.error() == ENOENT;
  if (console_.is_terminal() && (root_refusal || no_config || score_failed_)) {
    std::string line = reason_line(reason_path, reason);
    if (reason.what() == kWritableByOthers) line += root_refusal_advice(reason_path, command_);
    if (no_config) line += missing_config_advice();
    io_.standard_error.write_all(line.data(), line.size());
  }
  return status;
}

int Driver::report_score_error(const ScoreReader& scores) {
  score_failed_ = true;
  return report_open_error(scores.failed_name(), true, reason_of(scores.failure()));
}

int Driver::report_read_error(const char* path, int settings_found) {
  char count[12];
  char total[12];
  std::snprintf(count, sizeof count, "%d", settings_found);
  std::snprintf(total, sizeof total, "%d", kSignificantLines);
  show_fatal({"Error Reading ", path, " file: ", count, " of ", total, " settings found ...... Aborting!"});
  return close_all_files(kExitFailure);
}

int Driver::report_utf16_error(const char* path) {
  show_fatal({"Error Reading ", path, " file: UTF-16 text ...... Aborting!"});
  return close_all_files(kExitFailure);
}

int Driver::report_write_error(const char* path, const Status& reason) {
  show_fatal({"Error Writing ", path, " file for Output ...... Aborting!"}, path, &reason);
  return close_all_files(kExitFailure);
}

// Every ending passes here. A screen file still open has not been written:
// it is closed as it was, so a failed run leaves the old bulletins, and one
// that this run created is removed again.
int Driver::close_all_files(int status) {
  for (ScreenFile& screen : screens()) screen.file.discard();
  console_.move_to(1, kStatusRow);
  console_.clear_to_end_of_row();
  console_.write(" Closing All Files ");
  console_.move_to(1, kStatusRow);
  console_.finish();
  return status;
}

// Every bulletin is complete: each screen file is replaced, in the fixed
// order, even after one of them failed, so a full disk costs none of the
// old files; then the directories are flushed. The message names the first
// that failed.
int Driver::replace_screen_files() {
  const ScreenFile* failed = nullptr;
  Status failure;
  FileReplacement* replaced[std::extent_v<decltype(screens_)>];
  std::size_t count = 0;
  for (ScreenFile& screen : screens()) {
    if (!screen.enabled()) continue;
    Status written = screen.replace();
    if (screen.replacement.renamed()) replaced[count++] = &screen.replacement;
    if (!written.ok() && failed == nullptr) {
      failed = &screen;
      failure = std::move(written);
    }
  }
  std::size_t unflushed = 0;
  if (Status flushed = flush_directories(replaced, count, unflushed); !flushed.ok()) {
    // Named as the first failure in the screen files' order.
    for (ScreenFile& screen : screens()) {
      if (&screen == failed) break;
      if (&screen.replacement == replaced[unflushed]) {
        failed = &screen;
        failure = reason_of(flushed);
        break;
      }
    }
  }
  if (failed != nullptr) return report_write_error(failed->path, failure);
  return close_all_files(kExitSuccess);
}

// Opens every screen file in order, or reports the first that must not or
// cannot be opened. Every screen path is resolved (and, as root, judged)
// first, so a refusal opens nothing for writing.
int Driver::open_screen_files(const char* config_path) {
  const TrustPolicy& policy = TrustPolicy::here();
  FilePlace places[kMaxScreenFiles];
  for (std::size_t i = 0; i < screen_count_; ++i) {
    ScreenFile& screen = screens_[i];
    if (is_none(screen.path)) continue;
    if (Status judged = policy.place(places[i], screen.path); !judged.ok()) {
      return report_open_error(screen.path, false, judged);
    }
  }
  const RunInputs inputs(config_path);
  for (std::size_t i = 0; i < screen_count_; ++i) {
    ScreenFile& screen = screens_[i];
    if (is_none(screen.path)) continue;
    if (Status own = inputs.check_screen(places[i]); !own.ok()) return report_open_error(screen.path, false, own);
    if (Status opened = screen.file.open_screen(std::move(places[i])); !opened.ok()) {
      return report_open_error(screen.path, false, opened);
    }
  }
  return kExitSuccess;
}

void Driver::list_screen_files(bool split) {
  parts_ = split ? kScreens : 1;
  for (std::size_t kind = 0; kind < std::size(kScreenKinds); ++kind) {
    const char* path = kScreenKinds[kind].path_in(config_);
    // A device, a FIFO or the program's own output is no file in a folder:
    // it takes the three screens in order, as without --split.
    whole_[kind] = !split || is_none(path) || names_a_stream(path);
    for (int part = 0; part < parts_; ++part) {
      ScreenFile& screen = screens_[screen_count_];
      screen.path = part == 0 || !whole_[kind] ? path : kNone;
      if (!whole_[kind]) {
        split_names_[screen_count_] = split_name(path, part + 1);
        screen.path = split_names_[screen_count_].text;
      }
      ++screen_count_;
    }
  }
}

// Each enabled format's streams, one per screen: the same file's stream for
// all three, or with --split a file each.
ScreenOutputs Driver::screen_outputs() {
  ScreenOutputs outputs;
  for (std::size_t kind = 0; kind < std::size(kScreenKinds); ++kind) {
    ScreenFile* parts = &screens_[kind * static_cast<std::size_t>(parts_)];
    if (!parts[0].enabled()) continue;
    TextOutputStream* streams[kScreens];
    for (int screen = 0; screen < kScreens; ++screen) {
      streams[screen] = &parts[whole_[kind] ? 0 : screen].stream;
    }
    outputs.of(kScreenKinds[kind].format) = ScreenStreams(streams[0], streams[1], streams[2]);
  }
  return outputs;
}

int Driver::run(int argc, const char* const* argv) {
  const CommandLine line = parse_command_line(argc, argv);
  const char* config_path = line.config_index < argc ? argv[line.config_index] : kDefaultConfigPath;
  paint_head();

  command_ = command_text(argc, argv);
  // -C DIR: the game's directory, entered before anything is read.
  directory_ = line.directory;
  // A run as root reads nothing that another user could have changed.
  const TrustPolicy& policy = TrustPolicy::here();
  if (line.directory != nullptr) {
    // As root, DIR is judged on the way in: a link that another user put
    // on the way would choose which of root's directories the run enters.
    FilePlace directory_place;
    if (Status entered = policy.enter_directory(directory_place, line.directory); !entered.ok()) {
      if (entered.what() == kWritableByOthers) return report_open_error(config_path, true, entered, line.directory);
      return report_open_error(line.directory, true, entered);
    }
  }
  if (!policy.trusts_current_directory()) {
    return report_open_error(config_path, true, Status::failure(kWritableByOthers),
                             line.directory != nullptr ? line.directory : ".");
  }
  if (std::strlen(config_path) > kMaxSettingLength) {
    return report_open_error(config_path, true, Status::system_error(ENAMETOOLONG));
  }
  // The configuration of a run as root is opened from the directories
  // judged, and judged itself on the open file: another user could change
  // the settings of one that is not root's alone, or swap a name on its
  // way. A FIFO or device configuration is read as it is, but one that
  // another user made, or a link to it in that user's directory, would
  // hand that user the settings.
  FilePlace config_place;
  if (Status judged = policy.place(config_place, config_path, FileRole::configuration); !judged.ok()) {
    return report_open_error(config_path, true, judged);
  }
  LockedFile config_file;
  if (Status opened = config_file.open_config(std::move(config_place)); !opened.ok()) {
    return report_open_error(config_path, true, opened);
  }
  TextReader reader(config_file);
  ConfigReading reading = read_configuration(reader, config_);
  static_cast<void>(config_file.close());
  if (reading.encoding == ConfigEncoding::utf16) return report_utf16_error(config_path);
  if (reading.settings < kSignificantLines) return report_read_error(config_path, reading.settings);

  console_.move_to(1, kStatusRow);
  console_.write("Opening Necassary Screens File To Write..........");
  console_.flush();

  list_screen_files(line.split);
  if (int failed = open_screen_files(config_path); failed != kExitSuccess) return failed;

  // A score file that is there but cannot be read would put a plainly
  // wrong bulletin live: the run stops, and every old bulletin stays.
  ScoreReader scores(io_.score_files, io_.standard_output);
  create_bulletins(config_, screen_outputs(), scores);
  if (scores.failed()) return report_score_error(scores);
  return replace_screen_files();
}

}  // namespace

std::string owner_to_run_as(const char* path) {
  std::string directory = path;
  std::size_t slash = directory.find_last_of('/');
  directory = slash == std::string::npos ? "." : slash == 0 ? "/" : directory.substr(0, slash);
  for (const char* candidate : {path, directory.c_str(), "."}) {
    // Only looked at, for the advice.
    FileFacts facts;
    if (!probe_file(looked_up(candidate), facts).ok() || facts.kind == FileKind::missing || !facts.has_owner) continue;
    if (facts.owner == 0) continue;
    std::string name = user_name(facts.owner);
    if (!name.empty()) return name;
  }
  return "OWNER";
}

std::string root_refusal_advice(const char* path, std::string_view command) {
  return message_line(
      kProgram, "run as the game's owner instead: runuser -u " + owner_to_run_as(path) + " -- " + std::string(command));
}

std::string missing_config_advice() {
  return message_line(kProgram, "to write one: vxbullet --init PACKAGE (--init alone lists them)");
}

int run_program(int argc, const char* const* argv, ProgramIo& io) {
  Driver driver(io);
  return driver.run(argc, argv);
}

}  // namespace vx
