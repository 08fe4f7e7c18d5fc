#include "driver/driver.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "bulletin/bulletin_sequence.h"
#include "config/config_reader.h"
#include "platform/locked_file.h"
#include "platform/text_reader.h"
#include "scores/score_files.h"

namespace vx {
namespace {

constexpr char kDefaultConfigPath[] = "VXBULLET.CFG";
constexpr int kStatusRow = 9;
constexpr int kMessageRow = 8;

// One screen file: its configured path, the open file and its stream. It
// is enabled while the file is open.
struct ScreenFile {
  const char* path = nullptr;
  LockedFile file;
  TextOutputStream stream;

  bool enabled() const { return file.is_open(); }
};

class Driver {
 public:
  explicit Driver(ProgramIo& io) : io_(io), console_(io.console) {}

  int run(int argc, const char* const* argv);

 private:
  void paint_head();
  int report_open_error(const char* path, bool is_input);
  int report_read_error(const char* path, int settings_found);
  int report_utf16_error(const char* path);
  int report_write_error(const char* path);
  // Shows the message, made of `pieces`, centred on the message row between
  // two bells, or as a plain line on standard error when there is no
  // terminal.
  void show_fatal(std::initializer_list<std::string_view> pieces);
  int close_all_files(int status);
  int finish_screen_files();

  ProgramIo& io_;
  Console& console_;
  Configuration config_;
  // In the fixed order ANSI, text, RIP.
  ScreenFile screens_[3];
};

void Driver::paint_head() {
  console_.clear_screen();
  console_.set_colour(12);
  console_.move_to(29, 1);
  console_.write("Brambleworks Presents!");
  console_.move_to(10, 2);
  console_.write("VXBULLET, Vexo Solitaire External Bulletin Creator v1.10");
  console_.move_to(10, 3);
  console_.write("--------------------------------------------------------");
  console_.set_colour(9);
  console_.move_to(1, kStatusRow);
  console_.write("Opening and Reading Configuration File..........");
  console_.flush();
}

void Driver::show_fatal(std::initializer_list<std::string_view> pieces) {
  if (!console_.is_terminal()) {
    for (std::string_view piece : pieces) io_.standard_error.write_all(piece.data(), piece.size());
    io_.standard_error.write_all("\n", 1);
    return;
  }
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  // A column below 1 is outside the screen: the move is ignored and the
  // message starts at column 1, where clearing the row left the cursor.
  long column = 40 - static_cast<long>(length / 2);
  console_.move_to(1, kMessageRow);
  console_.clear_to_end_of_row();
  if (column >= 1) console_.move_to(static_cast<int>(column), kMessageRow);
  console_.write("\a");
  for (std::string_view piece : pieces) console_.write(piece);
  console_.write("\a");
}

int Driver::report_open_error(const char* path, bool is_input) {
  show_fatal({"Error Opening ", path, " file for ", is_input ? "Input" : "Output", " ...... Aborting!"});
  return close_all_files(kExitFailure);
}

int Driver::report_read_error(const char* path, int settings_found) {
  char count[12];
  std::snprintf(count, sizeof count, "%d", settings_found);
  show_fatal({"Error Reading ", path, " file: ", count, " of 22 settings found ...... Aborting!"});
  return close_all_files(kExitFailure);
}

int Driver::report_utf16_error(const char* path) {
  show_fatal({"Error Reading ", path, " file: UTF-16 text ...... Aborting!"});
  return close_all_files(kExitFailure);
}

int Driver::report_write_error(const char* path) {
  show_fatal({"Error Writing ", path, " file for Output ...... Aborting!"});
  return close_all_files(kExitFailure);
}

// Every ending passes here. Whatever is still open is flushed and closed;
// after a failure their results no longer matter.
int Driver::close_all_files(int status) {
  for (ScreenFile& screen : screens_) {
    if (!screen.enabled()) continue;
    screen.stream.flush();
    screen.file.close();
  }
  console_.move_to(1, kStatusRow);
  console_.clear_to_end_of_row();
  console_.write(" Closing All Files ");
  console_.move_to(1, kStatusRow);
  console_.finish();
  return status;
}

// A screen file is written whole only when its flush and its close worked.
int Driver::finish_screen_files() {
  for (ScreenFile& screen : screens_) {
    if (!screen.enabled()) continue;
    int error = screen.stream.flush();
    int close_error = screen.file.close();
    if (error != 0 || close_error != 0) return report_write_error(screen.path);
  }
  return close_all_files(kExitSuccess);
}

int Driver::run(int argc, const char* const* argv) {
  const char* config_path = argc > 1 ? argv[1] : kDefaultConfigPath;
  paint_head();

  if (std::strlen(config_path) > kMaxSettingLength) return report_open_error(config_path, true);
  LockedFile config_file;
  if (!config_file.open_config(config_path)) return report_open_error(config_path, true);
  TextReader reader(config_file);
  ConfigReading reading = read_configuration(reader, config_);
  config_file.close();
  if (reading.encoding == ConfigEncoding::utf16) return report_utf16_error(config_path);
  if (reading.settings < kSignificantLines) return report_read_error(config_path, reading.settings);

  console_.move_to(1, kStatusRow);
  console_.write("Opening Necassary Screens File To Write..........");
  console_.flush();

  screens_[0].path = config_.ansi_path;
  screens_[1].path = config_.text_path;
  screens_[2].path = config_.rip_path;
  for (ScreenFile& screen : screens_) {
    if (is_none(screen.path)) continue;
    if (!screen.file.open_screen(screen.path)) return report_open_error(screen.path, false);
    screen.stream.attach(&screen.file);
  }

  ScreenOutputs outputs;
  if (screens_[0].enabled()) outputs.ansi = &screens_[0].stream;
  if (screens_[1].enabled()) outputs.text = &screens_[1].stream;
  if (screens_[2].enabled()) outputs.rip = &screens_[2].stream;
  ScoreReader scores(io_.score_files, io_.standard_output);
  if (const TextOutputStream* failed = create_bulletins(config_, outputs, scores)) {
    for (ScreenFile& screen : screens_) {
      if (&screen.stream == failed) return report_write_error(screen.path);
    }
  }
  return finish_screen_files();
}

}  // namespace

int run_program(int argc, const char* const* argv, ProgramIo& io) {
  Driver driver(io);
  return driver.run(argc, argv);
}

}  // namespace vx
