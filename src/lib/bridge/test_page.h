// Test-only page source for the real-window tests: when the environment
// variable TC_E2E_PAGE_DIR names a folder, the shell serves app://localhost/
// from that folder instead of the embedded table (same policy header, same
// injected bridge), so a test page can try what the real page never does.
// Pure apart from reading the file; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

inline constexpr const char* kTestPageDirVariable = "TC_E2E_PAGE_DIR";

struct TestPageFile {
  std::string content_type;
  std::string body;
};

// The file for an app:// request path ("/", "/index.html", "/x.js") from
// `page_dir`; "/" gives index.html. nullopt when the path has a ".." part or
// the file is missing or not a regular file.
std::optional<TestPageFile> read_test_page_file(std::string_view page_dir,
                                                std::string_view uri_path);

}  // namespace tc
