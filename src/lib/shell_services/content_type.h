// The content type of a served file. Pure, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace tc::shell {

// From the file's first bytes when they show a known picture format (JPEG,
// PNG, GIF, TIFF, WebP, BMP, ICO, AVIF/HEIC); else from the extension of
// `path`, case ignored; else "application/octet-stream".
std::string content_type_for(std::string_view path, std::string_view head);

}  // namespace tc::shell
