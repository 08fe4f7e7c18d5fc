// vxpreview run as root reads and writes nothing that another user could
// have changed: a planted link or an edited configuration line must not
// make it publish a private file or write over one.
#pragma once

#include <string>

#include "platform/status.h"
#include "platform/trust.h"

namespace vxpreview {

// Before a configuration is read: the current directory, and a
// configuration that is a regular file with its directories (see
// platform/trust.h), resolved into `place` for the read. Success, `place`
// untouched, when not run as root.
vx::Status check_configuration_trusted(const std::string& path, vx::TrustedPath& place);

// The refusal of a configuration that is a regular file another user may
// write.
vx::Status configuration_not_trusted(const std::string& path);

// Before an output file is written: its directories.
vx::Status check_output_trusted(const std::string& path);

// As root: resolves `path` once into `place` and refuses it as the check
// above does, so that the write that follows goes through the directories
// judged and not by the path again. Success, untouched, when not root.
vx::Status resolve_output(const std::string& path, vx::TrustedPath& place);
// The same for a screen file or score file to be read: `place` is opened
// instead of the path.
vx::Status resolve_input(const std::string& path, vx::TrustedPath& place);

// As root: makes `dir` and its missing parents through the resolver (see
// TrustedPath::make_directories), refusing as resolve_output() refuses
// `output`, a file to be written in it.
vx::Status make_directories_as_root(const std::string& dir, const std::string& output);

}  // namespace vxpreview
