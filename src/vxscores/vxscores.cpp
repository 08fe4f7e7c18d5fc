#include "vxscores/vxscores.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/files/trust_policy.h"
#include "platform/files/whole_file.h"
#include "platform/message_sink.h"
#include "scores/score_files.h"
#include "version.h"
#include "vxscores/score_csv.h"
#include "vxscores/score_json.h"
#include "vxscores/score_table.h"

namespace vx {
namespace {

constexpr std::string_view kUsage =
    "Usage: vxscores [--csv | --json] [FILE...]\n"
    "  or:  vxscores --make [--force] OUT < FILE.csv\n"
    "Show the Vexo card game's score files, or write one from CSV.\n"
    "\n"
    "With no FILE, reads VALLTIME.DAT, VEXO.MB4, VEXO.SCR and GAMEHIGH.DAT in the\n"
    "current directory. Each file is a run of 196-byte records.\n"
    "\n"
    "      --csv      print CSV (UTF-8) with a header line instead of a table; with\n"
    "                 more than one FILE a first column names each row's file;\n"
    "                 one FILE gives a CSV that --make turns back into that file\n"
    "      --json     print one JSON document (UTF-8) instead of a table:\n"
    "                 {\"files\": [{\"file\", \"records\": [{\"row\", \"user_name\",\n"
    "                 \"user_name_hex\", and every field}], \"trailing_bytes\"}]}\n"
    "      --make OUT read CSV from standard input and write the score file OUT;\n"
    "                 nothing is written if any row is bad\n"
    "      --force    with --make, replace OUT if it exists; it may stand before\n"
    "                 --make, right after it or after OUT\n"
    "      --         end of options; every later argument is a FILE\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "CSV columns: [file,]user_name,date_part_1,date_part_2,date_year,games_played,\n"
    "games_won,total_points. The CSV is UTF-8; the score files hold code page 437,\n"
    "so a name is at most 35 characters, each one that code page 437 has.\n"
    "\n"
    "Exit status:\n"
    " 0  all went well\n"
    " 1  a file could not be read or is cut short, a CSV row was refused, or OUT\n"
    "    was not written\n"
    " 2  bad command line\n"
    "\n"
    "See also: vxscores(1), vxbullet(1).\n";

constexpr std::string_view kVersion = "vxscores " VXBULLET_VERSION
                                      "\n"
                                      "Copyright (c) the vxbullet authors.\n"
                                      "Licence: MIT. This is free software: you are free to change and\n"
                                      "redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";

// Standard output went where it could not be written (a full disk).
int finish_output(std::ostream& out, MessageSink& messages, int status) {
  out.flush();
  if (!out) {
    messages.say("cannot write standard output");
    return kExitFailure;
  }
  return status;
}

// A failed file step as the messages say it.
Status worded(Status failure) {
  if (failure.ok()) return failure;
  if (failure.what() == kCannotOpen && failure.error() == EISDIR)
    return Status::failure("is a directory, not a score file");
  if (failure.what() == kCannotCreate && failure.error() == EEXIST) {
    return Status::failure("exists; not replaced (use --force to replace it)");
  }
  if (failure.what() == kCannotCreateBeside || failure.what() == kCannotWrite || failure.what() == kCannotReplace ||
      failure.what() == kCannotFlushDirectory) {
    return Status::failure(failure.message() + "; not written");
  }
  return failure;
}

// What the trust policy refused at `place`, as the messages say it.
std::string refusal_of(const FilePlace& place) {
  if (std::strcmp(place.untrusted(), place.path()) == 0) return kWritableByOthers;
  return std::string("directory ") + place.untrusted() + " is " + kWritableByOthers;
}

// Writes `bytes` as the file at `place`, as write_score_file() says.
Status write_score_file(FilePlace& place, const std::string& bytes, bool force);

enum class Format { table, csv, json };

// The most CSV that --make reads.
constexpr std::size_t kMaxCsvBytes = 64u << 20;

// A score file read a record at a time: the scan's messages said, and its
// ending given back. False when it could not be read.
bool scan_and_say(const char* path, std::size_t max_records, const std::function<void(const unsigned char*)>& each,
                  MessageSink& messages, ScoreScan& scan) {
  if (Status read = scan_score_file(path, max_records, each, scan); !read.ok()) {
    messages.say(std::string(path) + ": " + read.message());
    return false;
  }
  if (scan.more) {
    messages.say(std::string(path) + ": more than " + std::to_string(max_records) +
                 " records, which no game writes; only the first " + std::to_string(max_records) + " are shown");
  } else if (scan.trailing_bytes != 0) {
    messages.say(std::string(path) + ": cut short: " + std::to_string(scan.trailing_bytes) +
                 " bytes after the last whole record (a record is " + std::to_string(ScoreRecord::kSize) + " bytes)");
  }
  return true;
}

bool scan_is_whole(bool read, const ScoreScan& scan) { return read && !scan.more && scan.trailing_bytes == 0; }

// Every file is read a record at a time and each row printed as it comes,
// so nothing holds a file whole. The table reads each file twice: once to
// measure its columns, once to print them.
int show_files(const std::vector<const char*>& paths, Format format, std::ostream& out, MessageSink& messages) {
  // As root, a name in a directory that another user may write could be a
  // link to any file of the system.
  if (!TrustPolicy::here().trusts_current_directory()) {
    messages.say(std::string("the current directory is ") + kWritableByOthers +
                 "; vxscores as root reads nothing here");
    return kExitFailure;
  }
  int status = kExitSuccess;
  ScoreScan scan;
  if (format == Format::table) {
    ScoreTable table;
    std::vector<std::size_t> counts(paths.size(), 0);
    std::vector<bool> readable(paths.size(), false);
    for (std::size_t f = 0; f < paths.size(); ++f) {
      auto measure = [&](const unsigned char* stored) {
        table.measure(paths[f], ++counts[f], decode_score_record(stored));
      };
      readable[f] = scan_and_say(paths[f], kMaxScoreRecords, measure, messages, scan);
      if (!scan_is_whole(readable[f], scan)) status = kExitFailure;
    }
    out << table.heading();
    for (std::size_t f = 0; f < paths.size(); ++f) {
      if (!readable[f] || counts[f] == 0) continue;
      std::size_t row = 0;
      auto print = [&](const unsigned char* stored) { out << table.row(paths[f], ++row, decode_score_record(stored)); };
      // The rows measured; a file that changed since is shown as it is now.
      if (Status read = scan_score_file(paths[f], counts[f], print, scan); !read.ok()) {
        messages.say(std::string(paths[f]) + ": " + read.message());
        status = kExitFailure;
      }
    }
    return finish_output(out, messages, status);
  }
  ScoreJsonWriter json;
  bool file_column = paths.size() > 1;
  out << (format == Format::csv ? format_score_csv_header(file_column) : json.begin());
  for (const char* path : paths) {
    bool begun = false;
    auto print = [&](const unsigned char* stored) {
      ScoreRecord record = decode_score_record(stored);
      if (format == Format::csv) {
        out << (file_column ? format_score_csv_row(path, record) : format_score_csv_row(record));
        return;
      }
      if (!begun) out << json.begin_file(path);
      begun = true;
      out << json.record(record, stored);
    };
    bool read = scan_and_say(path, kMaxScoreRecords, print, messages, scan);
    if (!scan_is_whole(read, scan)) status = kExitFailure;
    // A file is listed when it could be read; one whose reading failed
    // after its first records is closed with what was shown.
    if (format == Format::json && (read || begun)) {
      if (!begun) out << json.begin_file(path);
      out << json.end_file(read ? scan.trailing_bytes : 0);
    }
  }
  if (format == Format::json) out << json.end();
  return finish_output(out, messages, status);
}

int make_file(const char* path, bool force, std::istream& in, MessageSink& messages) {
  // As root, a file made where another user may write could be a link that
  // user planted, or be handed to root, so the game could no longer save.
  FilePlace place;
  if (!TrustPolicy::here().place(place, path).ok()) {
    messages.say(std::string(path) + ": " + refusal_of(place) +
                 "; not written (run vxscores as the user who owns the game's files)");
    return kExitFailure;
  }
  // The CSV of the most records a score file holds fits many times over.
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxCsvBytes) {
      messages.say("standard input: more than " + std::to_string(kMaxCsvBytes >> 20) + " MiB of CSV, more than " +
                   std::to_string(kMaxScoreRecords) + " records take; " + path + " not written");
      return kExitFailure;
    }
  }
  if (in.bad()) {
    messages.say(std::string("cannot read standard input; ") + path + " not written");
    return kExitFailure;
  }
  ParsedScoreCsv parsed = parse_score_csv(text);
  if (parsed.errors.empty() && parsed.records.size() > kMaxScoreRecords) {
    messages.say("standard input: " + std::to_string(parsed.records.size()) + " records, more than the " +
                 std::to_string(kMaxScoreRecords) + " of any game; " + path + " not written");
    return kExitFailure;
  }
  if (!parsed.errors.empty()) {
    for (const CsvError& error : parsed.errors)
      messages.say("line " + std::to_string(error.line) + ": " + error.reason);
    messages.say(std::string(path) + " not written");
    return kExitFailure;
  }
  std::string bytes(parsed.records.size() * ScoreRecord::kSize, '\0');
  for (std::size_t i = 0; i < parsed.records.size(); ++i) {
    encode_score_record(parsed.records[i], reinterpret_cast<unsigned char*>(bytes.data() + i * ScoreRecord::kSize));
  }
  if (Status written = write_score_file(place, bytes, force); !written.ok()) {
    messages.say(std::string(path) + ": " + written.message());
    return kExitFailure;
  }
  return kExitSuccess;
}

// Takes a file's bytes a block at a time and hands over each whole record
// as stored, until `max_records` have been and one more is whole.
class RecordScanner {
 public:
  RecordScanner(std::size_t max_records, const std::function<void(const unsigned char*)>& each, ScoreScan& scan)
      : max_records_(max_records), each_(each), scan_(scan) {
    scan_ = ScoreScan{};
  }

  // False once the scan has all it takes.
  bool take(std::string_view block) {
    while (!block.empty()) {
      std::size_t part = std::min(block.size(), ScoreRecord::kSize - pending_);
      std::memcpy(record_ + pending_, block.data(), part);
      pending_ += part;
      block.remove_prefix(part);
      if (pending_ < ScoreRecord::kSize) break;
      pending_ = 0;
      if (scan_.records == max_records_) {
        scan_.more = true;
        return false;
      }
      ++scan_.records;
      each_(record_);
    }
    return true;
  }

  void finish() { scan_.trailing_bytes = scan_.more ? 0 : pending_; }

 private:
  std::size_t max_records_;
  std::function<void(const unsigned char*)> each_;
  ScoreScan& scan_;
  unsigned char record_[ScoreRecord::kSize];
  std::size_t pending_ = 0;
};

// The records that `scan` hands over, kept.
std::function<void(const unsigned char*)> keep_in(ScoreFileRecords& content) {
  return [&content](const unsigned char* stored) {
    content.records.push_back(decode_score_record(stored));
    content.stored.append(reinterpret_cast<const char*>(stored), ScoreRecord::kSize);
  };
}

// The file at `place` read a block at a time, its records handed to
// `each` as scan_score_file() says.
Status scan_place(FilePlace& place, std::size_t max_records, const std::function<void(const unsigned char*)>& each,
                  ScoreScan& scan) {
  RecordScanner scanner(max_records, each, scan);
  Status read = read_file_in_blocks(place, [&](std::string_view block) { return scanner.take(block); });
  scanner.finish();
  return worded(std::move(read));
}

Status write_score_file(FilePlace& place, const std::string& bytes, bool force) {
  // The CSV carries the fields the bulletins show; a file the game wrote
  // may hold more (the fields never read), which a replacement would lose.
  if (force) {
    bool uncarried = false;
    ScoreScan scan;
    auto look = [&](const unsigned char* stored) { uncarried = uncarried || has_uncarried_bytes(stored); };
    // Records past the most a CSV holds are bytes it does not carry too.
    (void)scan_place(place, kMaxScoreRecords, look, scan);
    if (uncarried || scan.more) {
      return Status::failure(
          "holds bytes that the CSV does not carry (fields the bulletins never read, or "
          "bytes after a name); not replaced");
    }
  }
  Status written = write_whole_file(place, bytes, force);
  if (written.what() == kNotRegular) return Status::failure("not a regular file; not replaced");
  return worded(std::move(written));
}

}  // namespace

Status scan_score_file(const char* path, std::size_t max_records, const std::function<void(const unsigned char*)>& each,
                       ScoreScan& scan) {
  FilePlace place;
  if (!TrustPolicy::here().place(place, path).ok()) {
    scan = ScoreScan{};
    return Status::failure(refusal_of(place) + "; not read as root");
  }
  return scan_place(place, max_records, each, scan);
}

Status read_score_file(const char* path, ScoreFileRecords& content, std::size_t max_records) {
  content = ScoreFileRecords{};
  content.file_name = path;
  ScoreScan scan;
  Status read = scan_score_file(path, max_records, keep_in(content), scan);
  if (!read.ok()) {
    content = ScoreFileRecords{};
    content.file_name = path;
    return read;
  }
  content.trailing_bytes = scan.trailing_bytes;
  return read;
}

Status write_score_file(const char* path, const std::string& bytes, bool force) {
  FilePlace place;
  if (!TrustPolicy::here().place(place, path).ok()) {
    return Status::failure(refusal_of(place) + "; not written as root");
  }
  return write_score_file(place, bytes, force);
}

int run_vxscores(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  StreamTarget error_stream(err);
  MessageSink messages("vxscores", error_stream);
  Format format = Format::table;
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
      return finish_output(out, messages, kExitSuccess);
    } else if (arg == "--version") {
      out << kVersion;
      return finish_output(out, messages, kExitSuccess);
    } else if (arg == "--csv" || arg == "--json") {
      Format chosen = arg == "--csv" ? Format::csv : Format::json;
      if (format != Format::table && format != chosen)
        return messages.usage_error("--csv and --json exclude each other", kUsage);
      format = chosen;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--make") {
      // "--make --force OUT", as the usage line reads, as well as
      // "--force --make OUT" and "--make OUT --force".
      if (i + 1 < argc && std::string_view(argv[i + 1]) == "--force") {
        force = true;
        ++i;
      }
      if (i + 1 >= argc) return messages.usage_error("--make needs the name of the file to write", kUsage);
      make_path = argv[++i];
    } else {
      return messages.usage_error("unknown option '" + std::string(arg) + "'", kUsage);
    }
  }
  if (make_path != nullptr) {
    if (format == Format::json) return messages.usage_error("--make reads CSV, not JSON", kUsage);
    if (format == Format::csv || !paths.empty()) {
      return messages.usage_error("--make takes its CSV from standard input, and no FILE", kUsage);
    }
    return make_file(make_path, force, in, messages);
  }
  if (force) return messages.usage_error("--force goes with --make", kUsage);
  if (paths.empty()) paths.assign(std::begin(kScoreFileNames), std::end(kScoreFileNames));
  return show_files(paths, format, out, messages);
}

}  // namespace vx
