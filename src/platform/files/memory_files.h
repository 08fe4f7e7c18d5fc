// In-memory stand-ins for the files, for tests and fuzz targets.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/input_files.h"
#include "platform/output_stream.h"

namespace vx {

// Collects what is written; can be told to fail like a full disk.
class StringTarget final : public OutputTarget {
 public:
  int write_all(const char* data, std::size_t size) override;

  std::string data;
  int fail_with = 0;  // errno value to fail every write with, 0 for none
  int writes = 0;
};

// Score files held as strings. A name that is not present cannot be opened
// (no such file), and neither can one listed in `held` (another process
// holds its lock) or in `open_errors` (that errno value).
class MemoryFiles final : public InputFiles {
 public:
  int open(const char* name, ShareMode mode, Status& why) override;
  long read(int slot, unsigned char* data, std::size_t size) override;
  int read_error() const override { return EIO; }
  void rewind(int slot) override;
  void close(int slot) override;

  std::map<std::string, std::string> files;
  std::vector<std::string> held;
  std::map<std::string, int> open_errors;
  // Files whose every read fails (EIO).
  std::vector<std::string> failing_reads;
  // The most bytes one read gives, as from a pipe or a network file system
  // that returns a record in pieces; 0 gives all that is asked for.
  std::size_t read_piece = 0;
  // Called with the file's name on every rewind, before it takes effect.
  std::function<void(const std::string&)> on_rewind;
  // Every open call, in order, with "rewind " and "close " entries too.
  std::vector<std::string> log;

 private:
  struct Open {
    std::string name;
    std::size_t position = 0;
    bool open = false;
  };
  Open* slot_state(int slot);
  std::vector<Open> slots_;
};

}  // namespace vx
