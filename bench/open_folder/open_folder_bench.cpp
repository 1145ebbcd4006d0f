// open_folder against baselines that do the same work in the plainest way, at
// 10,000 and 100,000 entries: a readdir loop that keeps the names ending in
// ".jpg" in any ASCII case (the same matches open_folder keeps, checked) and
// sorts them, once by their bytes and once ignoring case (strcasecmp, bytes
// breaking ties). A bare readdir loop and `find -maxdepth 1 -iname '*.jpg'`
// are shown for scale. Prints the median of several runs of each and the
// ratios. Goal: open_folder at most 1.3 times each sorting baseline at
// 100,000 entries.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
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
#include <utility>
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

// The names readdir gives that end in ".jpg" in any ASCII case. Among the
// bench's names that is exactly what open_folder keeps (no name here has a
// non-ASCII letter in a ".jpg" extension).
std::vector<std::string> readdir_matches(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) std::exit(1);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > 4 &&
        strcasecmp(name.data() + name.size() - 4, ".jpg") == 0) {
      names.emplace_back(name);
    }
  }
  closedir(dir);
  return names;
}

std::size_t matches_sorted_by_bytes(const std::string& path) {
  std::vector<std::string> names = readdir_matches(path);
  std::sort(names.begin(), names.end());
  return names.size();
}

std::size_t matches_sorted_ignoring_case(const std::string& path) {
  std::vector<std::string> names = readdir_matches(path);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) {
              const int c = strcasecmp(a.c_str(), b.c_str());
              return c != 0 ? c < 0 : a < b;
            });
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

// The 1-minute load average: the machine may be shared.
double load_average() {
  double load = -1;
  getloadavg(&load, 1);
  return load;
}

void measure(const std::string& root, int entries, int runs) {
  const std::string path = root + "/n" + std::to_string(entries);
  make_folder(path, entries);
  const double load_before = load_average();
  // One warm-up round, then the bare loop, the two sorting baselines and
  // open_folder in rounds whose order rotates, so that drift and caches
  // treat all alike. find runs in a loop of its own: starting a process
  // disturbs what runs next.
  constexpr int kWorks = 4;
  const std::function<std::size_t()> work[kWorks] = {
      [&] { return bare_readdir(path); },
      [&] { return matches_sorted_by_bytes(path); },
      [&] { return matches_sorted_ignoring_case(path); },
      [&] { return run_open_folder(path); },
  };
  std::vector<double> times[kWorks];
  std::size_t counts[kWorks] = {};
  for (int run = -1; run < runs; ++run) {
    for (int k = 0; k < kWorks; ++k) {
      const int w = (k + run + kWorks) % kWorks;
      const double t = seconds_of(work[w], &counts[w]);
      if (run >= 0) times[w].push_back(t);
    }
  }
  std::vector<double> find_times;
  std::size_t found = 0;
  for (int run = -1; run < runs; ++run) {
    const double f = seconds_of([&] { return run_find(path); }, &found);
    if (run >= 0) find_times.push_back(f);
  }
  const std::size_t matched = counts[3];
  if (counts[1] != matched || counts[2] != matched) {
    std::fprintf(stderr,
                 "the baselines keep %zu and %zu names, open_folder %zu: "
                 "not the same work\n",
                 counts[1], counts[2], matched);
    std::exit(1);
  }
  const double by_bytes = median(times[1]), ignoring_case = median(times[2]);
  std::printf(
      "%7d entries (%zu from readdir, %zu matched and sorted by each), %d "
      "runs each, load average %.2f before, %.2f after:\n",
      entries, counts[0], matched, runs, load_before, load_average());
  std::printf("  %-34s %9s %9s %10s %10s\n", "", "median", "min", "to sort",
              "to sort");
  std::printf("  %-34s %9s %9s %10s %10s\n", "", "ms", "ms", "by bytes",
              "ign. case");
  const auto row = [&](const char* label, const std::vector<double>& t) {
    const double m = median(t);
    std::printf("  %-34s %9.3f %9.3f %10.2f %10.2f\n", label, m * 1e3,
                minimum(t) * 1e3, m / by_bytes, m / ignoring_case);
  };
  row("bare readdir loop (all entries)", times[0]);
  row("readdir, match, sort by bytes", times[1]);
  row("readdir, match, sort ignoring case", times[2]);
  row("open_folder", times[3]);
  row("find -iname '*.jpg' (a process)", find_times);
  if (entries == 100000) {
    const double open = median(times[3]);
    for (const auto& [name, base] :
         {std::pair{"sort by bytes", by_bytes},
          std::pair{"sort ignoring case", ignoring_case}}) {
      const double ratio = open / base;
      std::printf(
          "ratio open_folder / readdir, match, %s at %d entries: %.2f "
          "(goal <= 1.3) %s\n",
          name, entries, ratio, ratio <= 1.3 ? "met" : "NOT met");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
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
