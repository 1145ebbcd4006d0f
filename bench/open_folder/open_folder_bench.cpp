// open_folder against a bare readdir loop over the same folder, against that
// loop collecting the names and sorting them with std::sort on byte order,
// and against `find -maxdepth 1 -iname '*.jpg'`, at 10,000 and 100,000
// entries. Prints the median of several runs of each and the ratios to the
// bare loop and to the loop with the sort. Goal: open_folder at most 1.3
// times the loop with the sort at 100,000 entries.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/file_commands.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A name of entry `i`: mostly camera names in mixed case and extensions,
// some with non-ASCII letters (Chinese, Greek, the Kelvin sign) in the stem
// or in the extension.
std::string entry_name(int i) {
  static constexpr const char* kFormats[] = {
      "IMG_%06d.JPG",   "img_%06d.jpg",     "DSC%06d.ARW",
      "dsc%06d.arw",    "Photo %06d.Jpg",   "照片_%06d.jpg",
      "ΣΚΙΑ_%06d.JPEG", "IMG_%06d.jpg.xmp", "scan_%06d.\xE2\x84\xAAPG",
      "notes-%06d.txt",
  };
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, kFormats[i % 10], i);
  return buffer;
}

void make_folder(const std::string& path, int entries) {
  std::filesystem::create_directories(path);
  for (int i = 0; i < entries; ++i) {
    const std::string file = path + "/" + entry_name(i);
    const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::perror(file.c_str());
      std::exit(1);
    }
    close(fd);
  }
}

std::size_t bare_readdir(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) std::exit(1);
  std::size_t count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

// Every name readdir gives, sorted by its bytes.
std::size_t readdir_and_sort(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) std::exit(1);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names.size();
}

std::size_t run_open_folder(const std::string& path) {
  auto result = tc::open_folder(path, "jpg");
  if (!result.ok()) std::exit(1);
  return result.value().size();
}

std::size_t run_find(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"find", path,     "-maxdepth",
                                   "1",    "-iname", "*.jpg"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) !=
      0) {
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  return 0;
}

double seconds_of(const std::function<std::size_t()>& work,
                  std::size_t* result) {
  const auto start = Clock::now();
  *result = work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2]
                      : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double minimum(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

void measure(const std::string& root, int entries, int runs) {
  const std::string path = root + "/n" + std::to_string(entries);
  make_folder(path, entries);
  std::vector<double> open_times, bare_times, sort_times, find_times;
  std::size_t matched = 0, listed = 0, sorted = 0, found = 0;
  // One warm-up round, then the bare loop, the loop with the sort and
  // open_folder in rounds whose order rotates, so that drift and caches
  // treat all three alike. find runs in a loop of its own: starting a
  // process disturbs what runs next.
  const std::function<std::size_t()> work[] = {
      [&] { return bare_readdir(path); },
      [&] { return readdir_and_sort(path); },
      [&] { return run_open_folder(path); },
  };
  std::size_t* counts[] = {&listed, &sorted, &matched};
  for (int run = -1; run < runs; ++run) {
    double t[3];
    for (int k = 0; k < 3; ++k) {
      const int w = (k + run + 3) % 3;
      t[w] = seconds_of(work[w], counts[w]);
    }
    if (run < 0) continue;
    bare_times.push_back(t[0]);
    sort_times.push_back(t[1]);
    open_times.push_back(t[2]);
  }
  for (int run = -1; run < runs; ++run) {
    const double f = seconds_of([&] { return run_find(path); }, &found);
    if (run >= 0) find_times.push_back(f);
  }
  const double bare = median(bare_times), sort = median(sort_times);
  std::printf(
      "%7d entries (%zu from readdir, %zu sorted, %zu matched by "
      "open_folder), %d runs each:\n",
      entries, listed, sorted, matched, runs);
  std::printf("  %-26s %9s %9s %12s %12s\n", "", "median", "min", "to bare",
              "to readdir+");
  std::printf("  %-26s %9s %9s %12s %12s\n", "", "ms", "ms", "loop (med)",
              "sort (med)");
  const auto row = [&](const char* label, const std::vector<double>& times) {
    const double m = median(times);
    std::printf("  %-26s %9.3f %9.3f %12.2f %12.2f\n", label, m * 1e3,
                minimum(times) * 1e3, m / bare, m / sort);
  };
  row("bare readdir loop", bare_times);
  row("readdir + std::sort", sort_times);
  row("open_folder", open_times);
  row("find -iname '*.jpg'", find_times);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tc-bench-open-folder-XXXXXX")
          .string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  measure(pattern, 10000, runs);
  measure(pattern, 100000, runs);
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return 0;
}
