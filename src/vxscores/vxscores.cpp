#include "vxscores/vxscores.h"

#include <cerrno>
#include <cstring>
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

Status write_score_file(FilePlace& place, const std::string& bytes, bool force) {
  // The CSV carries the fields the bulletins show; a file the game wrote
  // may hold more (the fields never read), which a replacement would lose.
  if (force) {
    std::string old;
    if (read_whole_file(place, old).ok()) {
      for (std::size_t at = 0; at + ScoreRecord::kSize <= old.size(); at += ScoreRecord::kSize) {
        if (has_uncarried_bytes(reinterpret_cast<const unsigned char*>(old.data() + at))) {
          return Status::failure(
              "holds bytes that the CSV does not carry (fields the bulletins never read, or "
              "bytes after a name); not replaced");
        }
      }
    }
  }
  Status written = write_whole_file(place, bytes, force);
  if (written.what() == kNotRegular) return Status::failure("not a regular file; not replaced");
  return worded(std::move(written));
}

enum class Format { table, csv, json };

int show_files(const std::vector<const char*>& paths, Format format, std::ostream& out, MessageSink& messages) {
  // As root, a name in a directory that another user may write could be a
  // link to any file of the system.
  if (!TrustPolicy::here().trusts_current_directory()) {
    messages.say(std::string("the current directory is ") + kWritableByOthers +
                 "; vxscores as root reads nothing here");
    return kExitFailure;
  }
  int status = kExitSuccess;
  std::vector<ScoreFileRecords> files;
  for (const char* path : paths) {
    ScoreFileRecords content;
    if (Status read = read_score_file(path, content); !read.ok()) {
      messages.say(std::string(path) + ": " + read.message());
      status = kExitFailure;
      continue;
    }
    if (content.trailing_bytes != 0) {
      messages.say(std::string(path) + ": cut short: " + std::to_string(content.trailing_bytes) +
                   " bytes after the last whole record (a record is " + std::to_string(ScoreRecord::kSize) + " bytes)");
      status = kExitFailure;
    }
    files.push_back(std::move(content));
  }
  switch (format) {
    case Format::table: out << format_score_table(files); break;
    case Format::csv: out << format_score_csv(files, paths.size() > 1); break;
    case Format::json: out << format_score_json(files); break;
  }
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
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    messages.say(std::string("cannot read standard input; ") + path + " not written");
    return kExitFailure;
  }
  ParsedScoreCsv parsed = parse_score_csv(text);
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

// The records of a score file whose bytes `read_bytes` reads whole.
template <typename Read>
Status read_records(const char* path, ScoreFileRecords& content, Read read_bytes) {
  content = ScoreFileRecords{};
  content.file_name = path;
  // The file is held whole in memory: one larger than the process can hold
  // (2 GiB and more on a 32-bit host) is a read that fails, not an abort.
  try {
    std::string bytes;
    if (Status read = read_bytes(bytes); !read.ok()) return worded(std::move(read));
    std::size_t whole = bytes.size() / ScoreRecord::kSize;
    content.records.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
      content.records.push_back(
          decode_score_record(reinterpret_cast<const unsigned char*>(bytes.data() + i * ScoreRecord::kSize)));
    }
    content.trailing_bytes = bytes.size() % ScoreRecord::kSize;
    bytes.resize(whole * ScoreRecord::kSize);
    content.stored = std::move(bytes);
  } catch (const std::bad_alloc&) {
    content = ScoreFileRecords{};
    return Status::failure(kCannotRead, ENOMEM);
  } catch (const std::length_error&) {
    content = ScoreFileRecords{};
    return Status::failure(kCannotRead, ENOMEM);
  }
  return Status();
}

}  // namespace

Status read_score_file(const char* path, ScoreFileRecords& content) {
  FilePlace place;
  if (!TrustPolicy::here().place(place, path).ok()) {
    content = ScoreFileRecords{};
    content.file_name = path;
    return Status::failure(refusal_of(place) + "; not read as root");
  }
  return read_records(path, content, [&](std::string& bytes) { return read_whole_file(place, bytes); });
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
        return messages.usage_error("--csv and --json exclude each other");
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
      if (i + 1 >= argc) return messages.usage_error("--make needs the name of the file to write");
      make_path = argv[++i];
    } else {
      return messages.usage_error("unknown option '" + std::string(arg) + "'");
    }
  }
  if (make_path != nullptr) {
    if (format == Format::json) return messages.usage_error("--make reads CSV, not JSON");
    if (format == Format::csv || !paths.empty()) {
      return messages.usage_error("--make takes its CSV from standard input, and no FILE");
    }
    return make_file(make_path, force, in, messages);
  }
  if (force) return messages.usage_error("--force goes with --make");
  if (paths.empty()) paths.assign(std::begin(kScoreFileNames), std::end(kScoreFileNames));
  return show_files(paths, format, out, messages);
}

}  // namespace vx
