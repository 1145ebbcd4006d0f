/*
 * Checks content_type_for, which chooses a type from a file's leading bytes first and from its
 * path's extension after that.
 */
#include "base/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace tc {
namespace {

// A view of the string's own bytes, with no copy, so the string must outlive the span.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ContentType, ContentFirstThenExtensionSvgAlwaysByExtension) {
  const std::string jpeg("\xFF\xD8\xFF\xE0rest", 8);
  const std::string png("\x89PNG\r\n\x1A\nrest", 12);
  const std::string html = "\n  <!DOCTYPE html><html></html>";
  const std::string text = "body { color: red }";
  // The content wins over the extension, so "missing.png" holding HTML is text/html; SVG goes by
  // its extension even over HTML content; plain text with no extension, or with a dot only in a
  // folder name, gives application/octet-stream.
  const struct {
    const char* path;
    const std::string& content;
    const char* want;
  } cases[] = {
      {"skm.jpg", jpeg, "image/jpeg"},
      {"photo.bin", jpeg, "image/jpeg"},
      {"picture.png", png, "image/png"},
      {"index.html", html, "text/html"},
      {"index", html, "text/html"},
      {"missing.png", html, "text/html"},
      {"vite.svg", html, "image/svg+xml"},
      {"LOGO.SVG", text, "image/svg+xml"},
      {"assets/index-BPjxvANe.css", text, "text/css"},
      {"assets/index-BOqSATRK.js", text, "text/javascript"},
      {"page.HTML", text, "text/html"},
      {"notes", text, "application/octet-stream"},
      {"dir.v2/file", text, "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(content_type_for(c.path, bytes_of(c.content)), c.want);
  }
}

}  // namespace
}  // namespace tc
