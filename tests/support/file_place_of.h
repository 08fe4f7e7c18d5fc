// A data file's place for the platform tests: the path resolved as the
// programs resolve it, through the trust policy of this process (judged
// when the tests run as root).
#pragma once

#include <string>

#include "platform/files/file_place.h"
#include "platform/files/trust_policy.h"

namespace vx::test {

inline FilePlace placed(const std::string& path, FileRole role = FileRole::data) {
  FilePlace place;
  static_cast<void>(TrustPolicy::here().place(place, path.c_str(), role));
  return place;
}

}  // namespace vx::test
