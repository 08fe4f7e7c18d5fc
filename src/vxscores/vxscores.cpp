#include "vxscores/vxscores.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "scores/score_files.h"
#include "vxscores/score_csv.h"

namespace vx {
namespace {

constexpr std::string_view kUsage =
    "Usage: vxscores [--csv] [FILE...]\n"
    "  or:  vxscores --make [--force] OUT < FILE.csv\n"
    "Show the Vexo card game's score files, or write one from CSV.\n"
    "\n"
    "With no FILE, reads VALLTIME.DAT, VEXO.MB4, VEXO.SCR and GAMEHIGH.DAT in the\n"
    "current directory. Each file is a run of 196-byte records.\n"
    "\n"
    "      --csv      print CSV with a header line instead of a table; one FILE\n"
    "                 gives a CSV that --make turns back into that file\n"
    "      --make OUT read CSV from standard input and write the score file OUT;\n"
    "                 nothing is written if any row is bad\n"
    "      --force    with --make, replace OUT if it exists\n"
    "      --         end of options; every later argument is a FILE\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "CSV columns: user_name,date_part_1,date_part_2,date_year,games_played,\n"
    "games_won,total_points. Names are at most 35 bytes.\n"
    "\n"
    "Exit status:\n"
    " 0  all went well\n"
    " 1  a file could not be read or is cut short, a CSV row was refused, or OUT\n"
    "    was not written\n"
    " 2  bad command line\n"
    "\n"
    "See also: vxscores(1), vxbullet(1).\n";

constexpr std::string_view kVersion =
    "vxscores 1.10\n"
    "Copyright (c) the vxbullet authors.\n"
    "Licence: MIT. This is free software: you are free to change and\n"
    "redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";

std::string errno_text(int error) { return std::strerror(error); }

int usage_error(std::ostream& err, const std::string& message) {
  err << "vxscores: " << message << "\nTry 'vxscores --help' for more information.\n";
  return kScoresUsage;
}

// Standard output went where it could not be written (a full disk).
int finish_output(std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (!out) {
    err << "vxscores: cannot write standard output\n";
    return kScoresTrouble;
  }
  return status;
}

int show_files(const std::vector<const char*>& paths, bool csv, std::ostream& out, std::ostream& err) {
  int status = kScoresOk;
  std::vector<ScoreFileRecords> files;
  for (const char* path : paths) {
    ScoreFileContent content;
    std::string problem = read_score_file(path, content);
    if (!problem.empty()) {
      err << "vxscores: " << path << ": " << problem << '\n';
      status = kScoresTrouble;
      continue;
    }
    if (content.trailing_bytes != 0) {
      err << "vxscores: " << path << ": cut short: " << content.trailing_bytes
          << " bytes after the last whole record (a record is " << ScoreRecord::kSize << " bytes)\n";
      status = kScoresTrouble;
    }
    files.push_back(std::move(content.records));
  }
  if (csv) {
    out << kScoreCsvHeader << '\n';
    for (const ScoreFileRecords& file : files) {
      for (const ScoreRecord& record : file.records) out << format_score_csv_row(record);
    }
  } else {
    out << format_score_table(files);
  }
  return finish_output(out, err, status);
}

int make_file(const char* path, bool force, std::istream& in, std::ostream& err) {
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    err << "vxscores: cannot read standard input; " << path << " not written\n";
    return kScoresTrouble;
  }
  ParsedScoreCsv parsed = parse_score_csv(text);
  if (!parsed.errors.empty()) {
    for (const CsvError& error : parsed.errors) err << "vxscores: line " << error.line << ": " << error.reason << '\n';
    err << "vxscores: " << path << " not written\n";
    return kScoresTrouble;
  }
  std::string bytes(parsed.records.size() * ScoreRecord::kSize, '\0');
  for (std::size_t i = 0; i < parsed.records.size(); ++i) {
    encode_score_record(parsed.records[i], reinterpret_cast<unsigned char*>(bytes.data() + i * ScoreRecord::kSize));
  }
  std::string problem = write_score_file(path, bytes, force);
  if (!problem.empty()) {
    err << "vxscores: " << path << ": " << problem << '\n';
    return kScoresTrouble;
  }
  return kScoresOk;
}

int write_whole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

// Writes and closes `fd`; 0 or the errno value of the first failure.
int write_and_close(int fd, const std::string& bytes) {
  int error = write_whole(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace

std::string read_score_file(const char* path, ScoreFileContent& content) {
  content = ScoreFileContent{};
  content.records.file_name = path;
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return "cannot open: " + errno_text(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return "cannot open: " + errno_text(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? "is a directory, not a score file" : "not a regular file";
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      return "cannot read: " + errno_text(error);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  std::size_t whole = bytes.size() / ScoreRecord::kSize;
  for (std::size_t i = 0; i < whole; ++i) {
    content.records.records.push_back(
        decode_score_record(reinterpret_cast<const unsigned char*>(bytes.data() + i * ScoreRecord::kSize)));
  }
  content.trailing_bytes = bytes.size() % ScoreRecord::kSize;
  return {};
}

std::string write_score_file(const char* path, const std::string& bytes, bool force) {
  if (!force) {
    // O_EXCL: the check for an existing file and the creation are one step.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) return "exists; not replaced (use --force to replace it)";
      return "cannot create: " + errno_text(errno);
    }
    int error = write_and_close(fd, bytes);
    if (error != 0) {
      ::unlink(path);
      return "cannot write: " + errno_text(error) + "; not written";
    }
    return {};
  }
  // A new file beside the old one, then renamed over it.
  std::string temporary = std::string(path) + ".vxscores-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot create a file beside it: " + errno_text(errno) + "; not written";
  // mkstemp makes the file private; a score file is shared with the game.
  mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(fd, 0666 & ~mask) != 0 ? errno : 0;
  if (error == 0) {
    error = write_and_close(fd, bytes);
  } else {
    ::close(fd);
  }
  if (error == 0 && ::rename(temporary.c_str(), path) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return "cannot write: " + errno_text(error) + "; not written";
  }
  return {};
}

int run_vxscores(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  bool csv = false;
  bool force = false;
  const char* make_path = nullptr;
  std::vector<const char*> paths;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      options_done = true;
      paths.push_back(argv[i]);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help") {
      out << kUsage;
      return finish_output(out, err, kScoresOk);
    } else if (arg == "--version") {
      out << kVersion;
      return finish_output(out, err, kScoresOk);
    } else if (arg == "--csv") {
      csv = true;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--make") {
      if (i + 1 >= argc) return usage_error(err, "--make needs the name of the file to write");
      make_path = argv[++i];
    } else {
      return usage_error(err, "unknown option '" + std::string(arg) + "'");
    }
  }
  if (make_path != nullptr) {
    if (csv || !paths.empty()) return usage_error(err, "--make takes its CSV from standard input, and no FILE");
    return make_file(make_path, force, in, err);
  }
  if (force) return usage_error(err, "--force goes with --make");
  if (paths.empty()) paths = {kAllTimeFile, kLastMonthFile, kTopTenFile, kSingleGameFile};
  return show_files(paths, csv, out, err);
}

}  // namespace vx
