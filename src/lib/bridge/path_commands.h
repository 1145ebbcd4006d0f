// The path plugin's commands ("plugin:path|<command>") as plain functions over
// JSON arguments. The caller fills PathEnvironment from the process environment
// (GLib on Linux); nothing here reads it. Pure, safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tc {

// The folders that the base-directory numbers resolve to. An empty field means
// the folder is unknown on this system; resolving it then fails.
struct PathEnvironment {
  std::string home;            // $HOME
  std::string data_dir;        // $XDG_DATA_HOME, by default ~/.local/share
  std::string config_dir;      // $XDG_CONFIG_HOME, by default ~/.config
  std::string cache_dir;       // $XDG_CACHE_HOME, by default ~/.cache
  std::string runtime_dir;     // $XDG_RUNTIME_DIR (often unset in tests)
  std::string temp_dir;        // $TMPDIR, by default /tmp
  std::string executable_dir;  // $XDG_BIN_HOME, by default ~/.local/bin
  std::string resource_dir;    // the folder of the running executable
  // XDG user folders, as xdg-user-dirs names them.
  std::string audio_dir, desktop_dir, document_dir, download_dir, picture_dir,
      public_dir, video_dir, template_dir;
  std::string identifier;   // application identifier, "org.tessaray.corvelle"
  std::string current_dir;  // the process's current folder (for "resolve")
};

// Base-directory numbers accepted by "resolve_directory":
//   1 audio       2 cache        3 config       4 data         5 local data (= data)
//   6 document    7 download     8 picture      9 public      10 video
//  11 resource   12 temp        13 app config  14 app data    15 app local data
//  16 app cache  17 app log     18 desktop     19 executable  20 font
//  21 home       22 runtime     23 template
// The app folders are <base>/<identifier>: 13 config_dir, 14 and 15 data_dir,
// 16 cache_dir; 17 is <data_dir>/<identifier>/logs; 20 is <data_dir>/fonts.
inline constexpr int kAppDataDirectory = 14;

// Runs one path command on its JSON arguments object:
//   "join"              {paths: [text...]}          -> text, parts joined with "/", normalized
//   "resolve_directory" {directory: n, path?: text}  -> text, the folder (joined with path)
//   "resolve"           {paths: [text...]}           -> text, absolute and normalized
//   "normalize"         {path}                       -> text ("" gives ".")
//   "basename"          {path, ext?: text}           -> text, ext removed when it ends the name
//   "dirname"           {path}                       -> text
//   "extname"           {path}                       -> text, the extension without its dot
//   "is_absolute"       {path}                       -> boolean
// Failure: a missing or mistyped argument gives "invalid args `{key}` for
// command `{command}`: {reason}"; an unknown number, an unknown folder, a path
// without extension and an unknown command give their own error texts.
Result<nlohmann::json> run_path_command(std::string_view command,
                                        const nlohmann::json& args,
                                        const PathEnvironment& env);

}  // namespace tc
