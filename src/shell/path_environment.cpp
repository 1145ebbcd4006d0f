// The folders of the path commands as GLib knows them for this process.
#include <glib.h>

#include <filesystem>

#include "shell/runtime_private.h"

namespace tc::shell {
namespace {

// Turns a null answer from GLib, given when no such user folder is known, into an empty string so
// the field is always a valid string.
std::string user_dir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  return dir ? dir : "";
}

}  // namespace

// Builds the folders fresh on each call, and a field stays empty when its source fails: the
// runtime folder when XDG_RUNTIME_DIR is unset or empty, the resource folder when /proc/self/exe
// cannot be read, and the current folder when it cannot be found.
PathEnvironment process_path_environment(const std::string& identifier) {
  PathEnvironment env;
  env.home = g_get_home_dir();
  env.data_dir = g_get_user_data_dir();
  env.config_dir = g_get_user_config_dir();
  env.cache_dir = g_get_user_cache_dir();
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime && *runtime) env.runtime_dir = runtime;
  env.temp_dir = g_get_tmp_dir();
  const char* bin = g_getenv("XDG_BIN_HOME");
  // For example, with XDG_BIN_HOME unset and home "/home/u", this gives "/home/u/.local/bin".
  env.executable_dir = bin && *bin ? std::string(bin) : env.home + "/.local/bin";
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The resource folder is the one holding the running executable: "/opt/app/bin/app" gives
  // "/opt/app/bin".
  if (!ec) env.resource_dir = self.parent_path().string();
  env.audio_dir = user_dir(G_USER_DIRECTORY_MUSIC);
  env.desktop_dir = user_dir(G_USER_DIRECTORY_DESKTOP);
  env.document_dir = user_dir(G_USER_DIRECTORY_DOCUMENTS);
  env.download_dir = user_dir(G_USER_DIRECTORY_DOWNLOAD);
  env.picture_dir = user_dir(G_USER_DIRECTORY_PICTURES);
  env.public_dir = user_dir(G_USER_DIRECTORY_PUBLIC_SHARE);
  env.video_dir = user_dir(G_USER_DIRECTORY_VIDEOS);
  env.template_dir = user_dir(G_USER_DIRECTORY_TEMPLATES);
  env.identifier = identifier;
  // The error code is reused here; current_path clears it on success, so a failed read_symlink
  // above does not cost the current folder.
  auto cwd = std::filesystem::current_path(ec);
  if (!ec) env.current_dir = cwd.string();
  return env;
}

}  // namespace tc::shell
