#include "vxscores/vxscores.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "scores/score_files.h"
#include "vxscores/file_io.h"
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
    "vxscores " VXBULLET_VERSION "\n"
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

// The reason a message gives for a failed file step.
std::string reason_of(FileOutcome outcome) {
  switch (outcome.fault) {
    case FileFault::none:
      break;
    case FileFault::open:
      return "cannot open: " + errno_text(outcome.error);
    case FileFault::directory:
      return "is a directory, not a score file";
    case FileFault::not_regular:
      return "not a regular file";
    case FileFault::read:
      return "cannot read: " + errno_text(outcome.error);
    case FileFault::exists:
      return "exists; not replaced (use --force to replace it)";
    case FileFault::create:
      return "cannot create: " + errno_text(outcome.error);
    case FileFault::create_beside:
      return "cannot create a file beside it: " + errno_text(outcome.error) + "; not written";
    case FileFault::write:
      return "cannot write: " + errno_text(outcome.error) + "; not written";
  }
  return {};
}

}  // namespace

std::string read_score_file(const char* path, ScoreFileContent& content) {
  content = ScoreFileContent{};
  content.records.file_name = path;
  // The file is held whole in memory: one larger than the process can hold
  // (2 GiB and more on a 32-bit host) is a read that fails, not an abort.
  try {
    std::string bytes;
    FileOutcome outcome = read_whole_file(path, bytes);
    if (outcome.fault != FileFault::none) return reason_of(outcome);
    std::size_t whole = bytes.size() / ScoreRecord::kSize;
    content.records.records.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
      content.records.records.push_back(
          decode_score_record(reinterpret_cast<const unsigned char*>(bytes.data() + i * ScoreRecord::kSize)));
    }
    content.trailing_bytes = bytes.size() % ScoreRecord::kSize;
  } catch (const std::bad_alloc&) {
    content = ScoreFileContent{};
    return reason_of({FileFault::read, ENOMEM});
  } catch (const std::length_error&) {
    content = ScoreFileContent{};
    return reason_of({FileFault::read, ENOMEM});
  }
  return {};
}

std::string write_score_file(const char* path, const std::string& bytes, bool force) {
  return reason_of(write_whole_file(path, bytes, force));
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
