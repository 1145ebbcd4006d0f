// What the shell reports about the package when asked: name and version.
#pragma once

#include <string>

#include "context/semantic_version.h"

namespace tc {

struct PackageInformation {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
  bool operator==(const PackageInformation&) const = default;
};

}  // namespace tc
