// The embedded file table generated from tests/context/fixtures/dist and
// helpers to read the fixture files.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "context/embedded_file_table.h"

namespace tc {

EmbeddedFileTable fixture_embedded_file_table();

inline Bytes read_fixture(const std::string& key) {
  std::ifstream in(std::string(TC_FIXTURE_DIST) + key, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace tc
