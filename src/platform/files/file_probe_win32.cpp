/*
 * Answers the same questions on Windows from the path text that a place keeps, looking the path up
 * afresh in each call. The probes share probe_path(), which reads attributes, size and time by
 * name and then opens a handle just for the identity. Failures come back as errno values, so
 * callers compare the same numbers as on POSIX. Questions about owners and directory permissions
 * get fixed answers.
 */
#include "platform/files/file_place.h"
#include "platform/files/file_probe.h"

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system_io.h"

namespace vx {

namespace {

bool names_anything_at(const char* path) {
  wchar_t wide[kWidePathChars];
  // A path that cannot be widened counts as naming nothing. The attributes are those of a symbolic
  // link itself, so one that leads nowhere still counts.
  return widen(path, wide) && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

Status probe_path(const char* path, FileFacts& facts) {
  facts = FileFacts{};
  wchar_t wide[kWidePathChars];
  // An empty path is told apart by its first byte; every other failed conversion is reported as
  // too long.
  if (!widen(path, wide)) return Status::system_error(*path == '\0' ? ENOENT : ENAMETOOLONG);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide, GetFileExInfoStandard, &data)) {
    DWORD error = GetLastError();
    // A name that Windows does not accept cannot exist, so it is missing rather than an error.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
      return Status();
    }
    return Status::system_error(errno_of(error));
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    facts.kind = FileKind::directory;
  } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
    facts.kind = FileKind::other;
  } else {
    facts.kind = FileKind::regular;
  }
  // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296. The cast comes before
  // the shift, which would otherwise be done in 32 bits.
  facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // 100-nanosecond steps since 1601-01-01 UTC, made seconds since 1970.
  std::uint64_t written =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  // A `written` of 116444736000000000 divides to 11644473600 seconds and gives 0, the start of
  // 1970. The cast to signed comes before the subtraction, so earlier times turn out negative
  // instead of wrapping.
  facts.modified = static_cast<std::int64_t>(written / 10000000ULL) - 11644473600LL;
  // The identity: the volume and the file index, read through a handle
  // that asks for no access, so that no other program's share mode
  // refuses it.
  HANDLE handle = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // The backup flag is what lets a directory be opened here. When the open or the query fails, the
  // probe still succeeds with device and inode 0, which same_file() takes as no identity.
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info)) {
      facts.device = info.dwVolumeSerialNumber;
      facts.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    CloseHandle(handle);
  }
  return Status();
}

// The directory a new file of `path` is created in.
std::string directory_of(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  // A slash at the very start is the root and has to be kept, since cutting before it would leave
  // an empty path: "/a.txt" gives "/", "out/a.txt" gives "out" and "a.txt" gives ".".
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

Status writable_path(const char* path, FileKind kind) {
  // On a directory the read-only attribute does not stop files from being created in it, so it is
  // not consulted.
  if (kind == FileKind::directory) return Status();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return Status::system_error(ENAMETOOLONG);
  DWORD attributes = GetFileAttributesW(wide);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would seem
  // read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return Status::system_error(EACCES);
  }
  return Status();
}

}  // namespace

Status probe_file(const FilePlace& place, FileFacts& facts) {
  // An error recorded in the place decides before any lookup, since a path that was too long was
  // never stored.
  if (place.error() != 0) {
    facts = FileFacts{};
    return place.error() == ENOENT ? Status() : Status::system_error(place.error());
  }
  return probe_path(place.path(), facts);
}

Status probe_directory(const FilePlace& place, FileFacts& facts) {
  Status probed = probe_path(directory_of(place.path()).c_str(), facts);
  if (probed.ok() && facts.kind == FileKind::regular) facts.kind = FileKind::other;
  return probed;
}

Status check_writable(const FilePlace& place, FileKind kind) { return writable_path(place.path(), kind); }

Status check_directory_writable(const FilePlace&) { return Status(); }

std::string current_directory() {
  std::error_code error;
  // On failure this overload sets `error` and returns an empty path instead of throwing, hence the
  // check afterwards.
  std::string here = std::filesystem::current_path(error).string();
  return error ? std::string(".") : here;
}

bool names_anything(const FilePlace& place) { return names_anything_at(place.path()); }

bool written_as_stream(const FilePlace& place) {
  FileFacts facts;
  return probe_file(place, facts).ok() && facts.kind == FileKind::other;
}

bool same_file(const FileFacts& a, const FileFacts& b) {
  if (a.kind == FileKind::missing || b.kind == FileKind::missing) return false;
  // Without this, two different files whose identity could not be read would both be 0 and 0 and
  // pass for one.
  if (a.device == 0 && a.inode == 0) return false;
  return a.device == b.device && a.inode == b.inode;
}

std::uint64_t effective_user() { return 0; }
bool has_user_ids() { return false; }

std::string user_name(std::uint64_t) { return ""; }

}  // namespace vx
