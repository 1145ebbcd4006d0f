#include "bridge/test_page.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/asset_protocol.h"
#include "base/content_type.h"
#include "base/percent_decoding.h"
#include "base/path_text.h"

namespace tc {

std::optional<TestPageFile> read_test_page_file(std::string_view page_dir,
                                                std::string_view uri_path) {
  std::string path = percent_decode_lenient(uri_path);
  // The ".." test runs on the decoded text, and before "/" is turned into "/index.html".
  if (has_parent_component(path)) return std::nullopt;
  if (path.empty() || path == "/") path = "/index.html";
  // The path is never empty here, so front() is defined. The leading "/" is dropped because
  // joining an absolute path would replace page_dir: "/x.js" becomes page_dir/x.js.
  std::filesystem::path file = std::filesystem::path(page_dir) / path.substr(path.front() == '/' ? 1 : 0);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  // Only a stream failure that is not the end of file counts as a read error.
  if (!in && !in.eof()) return std::nullopt;
  return TestPageFile{content_type_for(path, {}), body.str()};
}

}  // namespace tc
