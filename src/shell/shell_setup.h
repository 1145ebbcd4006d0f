// Everything the shell needs to open the application, in plain C++ terms:
// the adapter from the application context fills it, the shell reads it.
#pragma once

#include "base/result.h"
#include "bridge/command_router.h"
#include "base/posix_holders.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tc::shell {

struct WindowSettings {
  std::string label = "main";
  std::string title;
  double width = 800.0;
  double height = 600.0;
  bool resizable = true;
  bool decorations = true;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
};

struct WindowIcon {
  const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes; not owned
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// An answer of the application origin; Content-Type belongs in `headers`.
struct SchemeResponse {
  int status = 200;
  Headers headers;
  std::vector<std::uint8_t> body;
};

// An answer of the local-file protocol: for 200 and 206 the shell streams
// `length` bytes from `offset` of `file` (or, without one, of `full_path`);
// otherwise the status goes out with `headers` and `reason` as the body.
struct AssetAnswer {
  int status = 500;
  std::string full_path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  Headers headers;  // Content-Type, Content-Range, Accept-Ranges, Content-Length
  UniqueFd file;
  std::string reason;
};

struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
};

struct ShellSetup {
  WindowSettings window;
  WindowIcon icon;
  AppIdentity identity;
  std::string start_url = "app://localhost/index.html";
  std::function<SchemeResponse(std::string_view path)> serve_app;
  // path: the request path, still percent-encoded; range: the Range header.
  std::function<AssetAnswer(std::string_view path, std::optional<std::string_view> range)> serve_asset;
  AdmitFunction admit;
  // The opener's and the HTTP client's global scopes.
  std::function<bool(std::string_view plugin, std::string_view url)> url_admitted;
  // One of the path plugin's commands ("join", "resolve_directory", ...).
  std::function<Result<nlohmann::json>(std::string_view command, const nlohmann::json& args)>
      path_command;
};

}  // namespace tc::shell
