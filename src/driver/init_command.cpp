#include "driver/init_command.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "config/bbs_packages.h"
#include "config/config_reader.h"
#include "config/package_configuration.h"
#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/files/file_place.h"
#include "platform/files/file_probe.h"
#include "platform/files/trust_policy.h"
#include "platform/files/whole_file.h"
#include "platform/message_sink.h"

namespace vx {
namespace {

constexpr char kDefaultConfigPath[] = "VXBULLET.CFG";

// Text files end their lines as the system's own editors expect.
#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

std::string package_names() {
  std::string names;
  for (const BbsPackage& package : kBbsPackages) {
    if (!names.empty()) names += ", ";
    names += package.name;
  }
  return names;
}

std::string package_list() {
  std::string list = "vxbullet --init PACKAGE [CONFIG] writes a configuration for one of these packages:\n";
  for (const BbsPackage& package : kBbsPackages) {
    std::string name = package.name;
    list += "  " + name + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') + package.display_name +
            (package.split ? " (runs take --split)" : "") + "\n";
  }
  list += "For any other package take plain: one file per screen, no codes.\n";
  return list;
}

// The one place a new configuration is created: the check for a file that
// is there and the creation are one step, so nothing is ever written over.
// A link is refused too, even one that leads nowhere: a run as root would
// otherwise follow it and create the file where the link points.
Status write_new_configuration(const char* path, const std::string& text) {
  FilePlace place;
  if (Status judged = TrustPolicy::here().place(place, path, FileRole::configuration); !judged.ok()) return judged;
  if (names_anything(place)) return Status::failure(kCannotCreate, EEXIST);
  return write_whole_file(place, text, false);
}

// The command to give again as another user.
std::string init_command(const BbsPackage& package, const char* config_path, const char* directory) {
  std::string command = "vxbullet";
  if (directory != nullptr) command += std::string(" -C ") + directory;
  command += std::string(" --init ") + package.name;
  if (config_path != nullptr) command += std::string(" ") + config_path;
  return command;
}

std::string reason_of(const Status& status) {
  return status.error() != 0 ? std::strerror(status.error()) : status.what();
}

}  // namespace

int run_init_command(const char* package_name, const char* config_path, OutputTarget& standard_output,
                     OutputTarget& standard_error, bool advise, const char* directory) {
  MessageSink errors(kProgram, standard_error);
  if (package_name == nullptr) {
    if (std::string list = package_list(); int error = standard_output.write_all(list.data(), list.size())) {
      (void)errors.say(std::string("cannot write standard output: ") + std::strerror(error));
      return kExitFailure;
    }
    return kExitSuccess;
  }
  const BbsPackage* package = find_bbs_package(package_name);
  if (package == nullptr) {
    return errors.usage_error(
        std::string("--init: unknown package '") + package_name + "'; the packages are " + package_names(),
        help_text());
  }
  const bool named = config_path != nullptr;
  if (!named) config_path = kDefaultConfigPath;
  // As a run as root would read it: a file in another user's directory
  // could be swapped for what that user wants root's runs to read.
  if (!TrustPolicy::here().trusts_current_directory()) {
    std::string text = message_line(kProgram, std::string(".: ") + kWritableByOthers);
    if (advise) text += root_refusal_advice(".", init_command(*package, named ? config_path : nullptr, directory));
    (void)standard_error.write_all(text.data(), text.size());
    return kExitFailure;
  }
  Status written = std::strlen(config_path) > kMaxSettingLength
                       ? Status::system_error(ENAMETOOLONG)
                       : write_new_configuration(config_path, package_configuration(*package, kLineEnd));
  if (!written.ok()) {
    std::string reason = reason_of(written);
    if (written.error() == EEXIST) reason += "; --init never writes over a file";
    std::string text = message_line(kProgram, std::string(config_path) + ": " + reason);
    if (written.what() == kWritableByOthers && advise) {
      text += root_refusal_advice(config_path, init_command(*package, named ? config_path : nullptr, directory));
    }
    (void)standard_error.write_all(text.data(), text.size());
    return kExitFailure;
  }
  // The command a schedule takes, ready to copy.
  std::string run = "vxbullet";
  if (directory != nullptr) run += std::string(" -C ") + directory;
  if (package->split) run += " --split";
  if (named) run += std::string(" ") + config_path;
  std::string line = std::string(config_path) + " written for " + package->display_name + ": " +
                     package_where(*package) + "; run " + run +
                     (directory != nullptr ? "" : " in the game's directory") +
                     (package->split ? ": the runs take --split.\n" : ", without --split.\n");
  if (int error = standard_output.write_all(line.data(), line.size()); error != 0) {
    (void)errors.say(std::string("cannot write standard output: ") + std::strerror(error));
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace vx
