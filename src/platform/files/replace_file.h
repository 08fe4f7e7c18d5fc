// The one way the three programs put a file's new content in place: a new
// file beside it, written whole, flushed to the disk and renamed over it, so
// a reader sees the whole old file or the whole new one, and a failure, a
// kill or a power cut never leaves a file cut short. What cannot be
// replaced that way without harm is written in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_stream.h"
#include "platform/status.h"

namespace vx {

class FilePlace;
class LockedFile;

// What a failed step gives as its Status text; the error number says why.
inline constexpr char kCannotOpen[] = "cannot open";
inline constexpr char kCannotCreateBeside[] = "cannot create a file beside it";
inline constexpr char kCannotWrite[] = "cannot write";
inline constexpr char kCannotReplace[] = "cannot replace";
inline constexpr char kCannotFlushDirectory[] = "cannot flush its directory";

// Why a file is written in place, emptied right before its new content,
// instead of being replaced.
enum class InPlace {
  no,             // replaced by a new file
  stream,         // a device, a FIFO or the program's own output
  several_names,  // hard links: a new file would part them
  directory,      // its directory may not be written, the file may
  access_list,    // an access control list, which a new file would lose
  owner,          // an owner or group the process may not give a new file
  held_open,      // another program's open forbids a replacement (Windows)
};
// A few words for --check: "it has several names (hard links)", ...
const char* in_place_reason(InPlace why);

// The new file beside `name` is "." + name + ".vxnew-" + six letters or
// digits, with the name shortened so that the whole fits the file system's
// limit; a leftover of a run that was killed has this form.
inline constexpr char kNewFileMark[] = ".vxnew-";
inline constexpr std::size_t kNewFileRandom = 6;
// One of the six letters or digits of a new file's name.
char new_name_character();
// The longest name that a new file gets in `directory`: its file system's
// limit, at most 255 bytes, and 255 where the system does not say.
std::size_t longest_name_in(const char* directory);
// Whether the directory entry `entry` is a new file made for `name` in a
// directory whose names are at most `longest` bytes (longest_name_in).
bool is_new_file_for(std::string_view entry, std::string_view name, std::size_t longest);

// The new files that runs killed outright left beside `place`'s file, in
// the directory its path resolved to (a link's target's). Each is
// "DIRECTORY/NAME", or NAME alone in the current directory. Nothing when
// the directory cannot be read; a directory that fails while it is read
// gives what was found.
std::vector<std::string> leftover_new_files(const FilePlace& place);

// A new file that a run left is taken for abandoned once it is this old
// and no process holds a lock on it: a run still writing one holds it
// locked all along.
inline constexpr long kAbandonedAfterSeconds = 60 * 60;

// One file being replaced. Fixed storage: no allocation.
class FileReplacement final : public OutputTarget {
 public:
  FileReplacement() = default;
  ~FileReplacement() override;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Both begin by removing, from the directory the file's place resolved
  // to, the abandoned new files made for the same name (see
  // kAbandonedAfterSeconds); nothing else there is touched.
  //
  // Starts replacing the file `held` holds open and locked (a screen
  // file), in the directory its place resolved to: the new file takes its
  // attributes, and it is written in place where a new file cannot be used.
  Status begin(LockedFile& held);
  // Starts replacing the file at `place`, which must outlive the commit:
  // a missing file is created by the rename, a file written in place is
  // opened here, a directory is refused (EISDIR).
  Status begin(FilePlace& place);
  // The new content: into the new file, or (in place) into the file, which
  // is emptied right before the first byte.
  int write_all(const char* data, std::size_t size) override;
  // Flushes the new file to the disk and renames it over the old one, or
  // flushes the file written in place; closes the held file after it.
  Status commit();
  // Removes a new file not yet renamed; a failed step does it too.
  void abandon();

  InPlace in_place() const { return in_place_; }
  bool renamed() const { return renamed_; }

 private:
  friend Status flush_directories(FileReplacement* const* files, std::size_t count, std::size_t& failed);
  Status begin_at();
  Status open_in_place();
  void close_all();

  LockedFile* held_ = nullptr;
  FilePlace* place_ = nullptr;
  InPlace in_place_ = InPlace::no;
  bool renamed_ = false;
  bool emptied_ = false;
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<long long>(-1));  // the new file, or in place
  bool own_handle_ = false;
  wchar_t target_[1024] = {};
  wchar_t new_path_[1024] = {};
#else
  int fd_ = -1;           // the new file, or the file written in place when not held
  int dir_fd_ = -1;       // the directory of the real path
  bool regular_ = false;  // fsync'd, and emptied before writing in place
  int removal_slot_ = -1;
  unsigned long long dir_device_ = 0, dir_inode_ = 0;  // which directory, for its one flush
  char base_[256] = {};                                // the real path's last component
  char new_name_[256] = {};                            // the new file, in the same directory
#endif
};

// Flushes the directory of each file renamed, once per directory, after
// all the renames; a file system that cannot flush a directory is not asked
// again. On a failure, `failed` is the first file renamed into that
// directory. Closes the directories.
Status flush_directories(FileReplacement* const* files, std::size_t count, std::size_t& failed);

// One file replaced whole: begin, write, commit, flush its directory.
Status replace_file(FilePlace& place, std::string_view bytes);

// How the file at `place` would be written: the one decision that a
// replacement takes, said in advance for --check. Where the process may
// set the owner and whether the directory may be written are judged by
// its user and groups, without trying.
InPlace in_place_for(FilePlace& place);

}  // namespace vx
