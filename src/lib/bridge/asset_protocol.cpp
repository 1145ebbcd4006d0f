#include "bridge/asset_protocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/content_type.h"
#include "base/name_case.h"
#include "base/percent_decoding.h"
#include "base/path_text.h"
#include "bridge/scope_pattern.h"

namespace tc {

namespace {
void add_security_headers(std::vector<std::pair<std::string, std::string>>& headers) {
  headers.emplace_back("Content-Security-Policy", std::string(kAssetContentSecurityPolicy));
  headers.emplace_back("X-Content-Type-Options", std::string(kNoSniff));
}
}  // namespace

// Error answers carry the same policy and nosniff headers as file answers.
std::vector<std::pair<std::string, std::string>> asset_error_headers() {
  std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "text/plain"}};
  add_security_headers(headers);
  return headers;
}

namespace {

AssetPlan refuse(AssetPlan plan, int status, std::string reason) {
  plan.status = status;
  plan.reason = std::move(reason);
  plan.length = 0;
  plan.offset = 0;
  plan.file.reset();
  plan.content_type = "text/plain";
  plan.headers = asset_error_headers();
  return plan;
}

struct ByteRange {
  std::uint64_t first = 0, last = 0;
};

bool parse_number(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  // from_chars takes no sign, and the end test rejects trailing text, so "", "+5" and "12x" fail,
  // as does a number too large for 64 bits.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

enum class RangeKind { kNone, kSatisfiable, kUnsatisfiable };

// One "bytes=" range. Anything else (several ranges, another unit, bad syntax)
// is ignored and the whole file is sent, as HTTP allows.
RangeKind parse_range(std::string_view header, std::uint64_t size, ByteRange& range) {
  header = trim(header);
  constexpr std::string_view kUnit = "bytes=";
  if (!header.starts_with(kUnit)) return RangeKind::kNone;
  std::string_view ranges = trim(header.substr(kUnit.size()));
  // A list of ranges is treated as no Range at all, and the whole file is sent with status 200.
  if (ranges.find(',') != std::string_view::npos) return RangeKind::kNone;
  size_t dash = ranges.find('-');
  if (dash == std::string_view::npos) return RangeKind::kNone;
  std::string_view a = trim(ranges.substr(0, dash)), b = trim(ranges.substr(dash + 1));
  std::uint64_t first = 0, last = 0;
  if (a.empty()) {  // "-n": the last n bytes
    if (!parse_number(b, last)) return RangeKind::kNone;
    // "-0" or an empty file leaves nothing to send. With size 100, "-30" gives 70..99 and "-500"
    // is clamped to 0..99.
    if (last == 0 || size == 0) return RangeKind::kUnsatisfiable;
    range.first = last >= size ? 0 : size - last;
    range.last = size - 1;
    return RangeKind::kSatisfiable;
  }
  if (!parse_number(a, first)) return RangeKind::kNone;
  if (b.empty()) {
    // An open end "n-" runs to the end of the file once clamped below.
    last = UINT64_MAX;
  } else if (!parse_number(b, last) || last < first) {
    // A reversed range is bad syntax, so it is ignored rather than refused.
    return RangeKind::kNone;
  }
  // A start past the end is unsatisfiable, while an end past it is clamped: size 100 with
  // "bytes=90-200" gives 90..99.
  if (first >= size) return RangeKind::kUnsatisfiable;
  range.first = first;
  range.last = last >= size ? size - 1 : last;
  return RangeKind::kSatisfiable;
}

}  // namespace

AssetPlan plan_asset_request(std::string_view encoded_uri_path,
                             std::optional<std::string_view> range_header,
                             const std::vector<std::string>& allowed_scope) {
  AssetPlan plan;
  // The leading "/" comes from WebKit; the decoded rest is a full path and so must begin with "/"
  // itself.
  if (encoded_uri_path.starts_with('/')) encoded_uri_path.remove_prefix(1);
  plan.path = percent_decode_lenient(encoded_uri_path);
  const std::string& path = plan.path;

  // A NUL would cut the path short in the system call: refuse, not truncate.
  if (path.find('\0') != std::string::npos) return refuse(std::move(plan), 403, "path contains a NUL byte");
  if (path.empty() || path.front() != '/') return refuse(std::move(plan), 403, "not a full path");
  // The path is matched as text and never normalized, so a ".." part is refused before any scope
  // pattern sees it.
  if (has_parent_component(path)) return refuse(std::move(plan), 403, "path has a \"..\" component");
  bool admitted = false;
  for (const std::string& pattern : allowed_scope) {
    if (scope_pattern_matches(pattern, path)) {
      admitted = true;
      break;
    }
  }
  if (!admitted) return refuse(std::move(plan), 403, "path is outside the allowed scope");

  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. O_NOCTTY keeps a terminal
  // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of child processes.
  constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  plan.file.reset(::open(path.c_str(), kOpenFlags));
  // errno is saved at once; later calls may overwrite it.
  int err = errno;
  if (!plan.file.valid() && err == ENOENT) {
    // The page writes the extension in lower case; serve the camera's
    // DSC_0005.JPG as a case-ignoring file system would. The entry is in the
    // admitted path's folder, so the checks above hold for it too.
    if (std::optional<std::string> entry = find_entry_ignoring_extension_case(path)) {
      plan.file.reset(::open(entry->c_str(), kOpenFlags));
      err = errno;
      // path changes only when the second open succeeds; otherwise err holds that open's error.
      if (plan.file.valid()) plan.path = std::move(*entry);
    }
  }
  if (!plan.file.valid()) {
    // ENOTDIR means a part of the path is a file, which counts as nothing being there.
    return refuse(std::move(plan), err == ENOENT || err == ENOTDIR ? 404 : 500,
                  std::string("cannot open: ") + std::strerror(err));
  }
  struct stat st {};
  if (::fstat(plan.file.get(), &st) != 0) {
    return refuse(std::move(plan), 500, std::string("cannot stat: ") + std::strerror(errno));
  }
  // Folders, devices and FIFOs opened above are refused here.
  if (!S_ISREG(st.st_mode)) return refuse(std::move(plan), 500, "not a regular file");
  // Reads from a regular file never block; clear the flag set for FIFOs above.
  ::fcntl(plan.file.get(), F_SETFL, 0);
  plan.total_size = static_cast<std::uint64_t>(st.st_size);

  char head[16];
  // pread leaves the file position alone for the streaming that follows; a short file gives fewer
  // than 16 bytes, possibly 0.
  ssize_t got = ::pread(plan.file.get(), head, sizeof head, 0);
  if (got < 0) return refuse(std::move(plan), 500, std::string("cannot read: ") + std::strerror(errno));
  // path refers to plan.path, so after the case-ignoring retry the type is taken from the name
  // that was actually opened.
  plan.content_type = content_type_for(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(head), static_cast<size_t>(got)));

  const std::string size_text = std::to_string(plan.total_size);
  ByteRange range;
  RangeKind kind = range_header ? parse_range(*range_header, plan.total_size, range) : RangeKind::kNone;
  if (kind == RangeKind::kUnsatisfiable) {
    plan = refuse(std::move(plan), 416, "range not satisfiable");
    plan.headers.emplace_back("Content-Range", "bytes */" + size_text);
    return plan;
  }
  // This replaces the headers wholesale, so Content-Type comes first and Content-Length and the
  // security headers are appended after it.
  plan.headers = {{"Content-Type", plan.content_type}, {"Accept-Ranges", "bytes"}};
  if (kind == RangeKind::kSatisfiable) {
    plan.status = 206;
    plan.offset = range.first;
    // The range is inclusive: 90..99 is 10 bytes.
    plan.length = range.last - range.first + 1;
    plan.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                   std::to_string(range.last) + "/" + size_text);
  } else {
    plan.status = 200;
    plan.offset = 0;
    plan.length = plan.total_size;
  }
  // The limit is checked against the bytes to send, not the file's size, so a small range of a
  // larger file is still served.
  if (plan.length > kAssetAnswerLimit) {
    return refuse(std::move(plan), 500,
                  "larger than the " + std::to_string(kAssetAnswerLimit) + " bytes a preview may have");
  }
  plan.headers.emplace_back("Content-Length", std::to_string(plan.length));
  add_security_headers(plan.headers);
  return plan;
}

}  // namespace tc
