// The content type a served file is sent with, for the embedded page and for
// files from disk alike. Pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tc {

// The type the bytes themselves show (JPEG, PNG, GIF, TIFF, WebP, AVIF/HEIC,
// BMP, icon, WOFF, WebAssembly, PDF, an HTML document), or nothing.
std::optional<std::string> sniff_content_type(std::span<const std::uint8_t> bytes);

// The type the path's extension names (case-insensitive), or
// "application/octet-stream".
std::string content_type_for_extension(std::string_view path);

// The served type: ".svg" paths by extension, else what the content shows,
// else by extension.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace tc
