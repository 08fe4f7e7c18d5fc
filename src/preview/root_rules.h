// What vxpreview says when the trust policy of a run as root refuses a
// file: a planted link or an edited configuration line must not make it
// publish a private file or write over one. The policy itself, and every
// open, is the platform's (platform/trust_policy.h); this is its wording.
#pragma once

#include <string>

#include "platform/files/file_place.h"
#include "platform/status.h"

namespace vxpreview {

// "the current directory is writable by a user other than root; ...".
vx::Status current_directory_not_trusted();

// "PATH: directory DIR is writable by a user other than root; not read as
// root", or "PATH: writable by a user other than root; ..." when what
// `path` names was refused itself (at `place`).
vx::Status not_read_as_root(const std::string& path, const vx::FilePlace& place);
vx::Status not_written_as_root(const std::string& path, const vx::FilePlace& place);

}  // namespace vxpreview
