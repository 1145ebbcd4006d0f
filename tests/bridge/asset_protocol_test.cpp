/*
 * Checks plan_asset_request, which turns an asset request path, an optional Range header and a
 * list of scope patterns into an AssetPlan holding a status, the resolved path, an open file, an
 * offset and a length, a content type and headers. The fixture writes real files into a temporary
 * folder. Its plan() encodes an absolute path as the page would before passing it on. Cases cover
 * type sniffing, byte ranges, refusals by status, the answer size limit, the headers present on
 * every answer, scope matching and extension case.
 */
#include "bridge/asset_protocol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "temp_dir.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// The scope that the configuration gives: every path.
const std::vector<std::string> kAssetScopeAll{"**/*"};

// encodeURIComponent as the page applies it.
std::string encode_component(std::string_view s) {
  // Upper-case hex, so a space becomes "%20" and "/" becomes "%2F". The whole absolute path
  // therefore arrives as one component behind the leading slash.
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "/";
  for (unsigned char c : s) {
    // Other bytes are escaped one at a time, so a multi-byte UTF-8 character becomes several %XX
    // triples. A literal '%' becomes "%25", so "IMG 1%25.JPG" reaches the decoder as
    // "IMG%201%2525.JPG" and decodes once back to its name.
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string header(const AssetPlan& plan, std::string_view name) {
  for (const auto& [k, v] : plan.headers) {
    if (k == name) return v;
  }
  return "<none>";
}

class AssetProtocol : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "照片 2024"); }
  std::string write(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are on
    // disk before plan opens the file.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  AssetPlan plan(const std::string& path, std::optional<std::string_view> range = std::nullopt,
                 const std::vector<std::string>& scope = kAssetScopeAll) {
    return plan_asset_request(encode_component(path), range, scope);
  }
  tc::testing::TempDir temp_;
  // Bound to the path held by temp_. This works because temp_ is declared first and so is
  // constructed before the reference is taken.
  const fs::path& dir_ = temp_.path();
};

TEST_F(AssetProtocol, ServesWholeFileWithSniffedType) {
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(96, 'x');
  // Name and folder with blanks, Chinese and "%" survive the round trip.
  std::string path = write("照片 2024/IMG 1%25.JPG", jpeg);
  AssetPlan p = plan(path);
  EXPECT_EQ(p.status, 200);
  EXPECT_EQ(p.path, path);
  EXPECT_EQ(p.offset, 0u);
  // 4 leading bytes plus 96 filler bytes make 100, served whole from offset 0.
  EXPECT_EQ(p.length, 100u);
  EXPECT_EQ(p.total_size, 100u);
  EXPECT_EQ(p.content_type, "image/jpeg");
  EXPECT_EQ(header(p, "Content-Type"), "image/jpeg");
  EXPECT_EQ(header(p, "Content-Length"), "100");
  EXPECT_EQ(header(p, "Accept-Ranges"), "bytes");
  EXPECT_EQ(header(p, "Content-Range"), "<none>");
  ASSERT_TRUE(p.file.valid());
  char first = 0;
  // Reads through the descriptor the plan left open, showing it refers to the written file and
  // does not merely name it.
  ASSERT_EQ(::pread(p.file.get(), &first, 1, 0), 1);
  EXPECT_EQ(first, '\xFF');
}

TEST_F(AssetProtocol, ContentType) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* want;
  } cases[] = {
      {"a.png", "\x89PNG\r\n\x1A\n....", "image/png"},
      {"misnamed.jpg", "\x89PNG\r\n\x1A\n....", "image/png"},
      {"a.tif", std::string("II*\0....", 8), "image/tiff"},
      {"a.gif", "GIF89a....", "image/gif"},
      {"a.webp", "RIFF\x10\0\0\0WEBPVP8 ", "image/webp"},
      {"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml"},
      {"a.ARW", "not really raw", "image/x-sony-arw"},
      {"empty.jpg", "", "image/jpeg"},
      {"a.unknown", "plain", "application/octet-stream"},
  };
  // Sniffed bytes win over the extension: "misnamed.jpg" with PNG bytes is image/png. The
  // extension decides when the bytes say nothing, as for the empty .jpg and the .ARW. The TIFF
  // bytes are built with an explicit length because the literal holds a NUL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AssetPlan p = plan(write(c.name, c.bytes));
    EXPECT_EQ(p.status, 200);
    EXPECT_EQ(p.content_type, c.want);
  }
}

TEST_F(AssetProtocol, Ranges) {
  const std::string path = write("r.jpg", std::string(1000, 'r'));
  struct Case {
    const char* range;
    int status;
    std::uint64_t offset, length;
    const char* content_range;
  } cases[] = {
      {"bytes=0-99", 206, 0, 100, "bytes 0-99/1000"},
      {"bytes=990-", 206, 990, 10, "bytes 990-999/1000"},
      {"bytes=-10", 206, 990, 10, "bytes 990-999/1000"},
      {"bytes=-5000", 206, 0, 1000, "bytes 0-999/1000"},
      {"bytes=500-5000", 206, 500, 500, "bytes 500-999/1000"},
      {"bytes=999-999", 206, 999, 1, "bytes 999-999/1000"},
      {"bytes=1000-", 416, 0, 0, "bytes */1000"},
      {"bytes=-0", 416, 0, 0, "bytes */1000"},
      // Not one valid single range: the whole file, as HTTP permits.
      {"bytes=5-1", 200, 0, 1000, "<none>"},
      {"bytes=0-1,5-6", 200, 0, 1000, "<none>"},
      {"items=0-1", 200, 0, 1000, "<none>"},
      {"bytes=x-1", 200, 0, 1000, "<none>"},
      {"bytes=-", 200, 0, 1000, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    AssetPlan p = plan(path, c.range);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.offset, c.offset);
    EXPECT_EQ(p.length, c.length);
    EXPECT_EQ(header(p, "Content-Range"), c.content_range);
    // Only 200 and 206 answers hold an open file; a 416 answer has none.
    EXPECT_EQ(p.file.valid(), c.status < 300);
    if (c.status < 300) {
      EXPECT_EQ(header(p, "Content-Length"), std::to_string(c.length));
    }
  }
  // A zero-byte file has no satisfiable range, not even one starting at 0.
  AssetPlan empty = plan(write("empty.jpg", ""), "bytes=0-");
  EXPECT_EQ(empty.status, 416);
}

TEST_F(AssetProtocol, Refusals) {
  const std::string good = write("ok.jpg", "data");
  fs::create_directories(dir_ / "sub");
  struct Case {
    std::string encoded;
    int status;
  } cases[] = {
      {encode_component(dir_.string() + "/sub/../ok.jpg"), 403},
      {encode_component(dir_.string() + "/.."), 403},
      // Percent-encoded slashes decode to a ".." component too.
      {"/" + dir_.string() + "%2F..%2Fok.jpg", 403},
      {encode_component("ok.jpg"), 403},
      {encode_component(""), 403},
      {"/%2Fetc%2Fpasswd%00.jpg", 403},
      {encode_component(dir_.string() + "/missing.jpg"), 404},
      {encode_component(dir_.string() + "/ok.jpg/x"), 404},
      {encode_component(dir_.string() + "/sub"), 500},
  };
  // A ".." component, a relative or empty path, or an encoded NUL gives 403. A missing file, or a
  // path that continues through a regular file, gives 404. A folder gives 500.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    // Calls plan_asset_request directly because several encoded strings here are built by hand,
    // not by encode_component.
    AssetPlan p = plan_asset_request(c.encoded, std::nullopt, kAssetScopeAll);
    EXPECT_EQ(p.status, c.status);
    EXPECT_FALSE(p.file.valid());
    EXPECT_EQ(p.length, 0u);
    EXPECT_EQ(header(p, "Content-Type"), "text/plain");
  }
  // Names that merely contain dots are files like any other.
  EXPECT_EQ(plan(write("..jpg", "x")).status, 200);
}

// No answer is larger than the limit: a bigger file (a sparse one here, as
// big as a stitched panorama) is refused at once with nothing held open; a
// range of it within the limit is still served.
TEST_F(AssetProtocol, AnswersOverTheLimitAreRefused) {
  const std::string head = std::string("\xFF\xD8\xFF\xE0", 4);
  const std::string limit = std::to_string(kAssetAnswerLimit);
  const std::string last = std::to_string(kAssetAnswerLimit - 1);
  struct Case {
    const char* name;
    std::uint64_t size;
    std::optional<std::string> range;
    int status;
    std::uint64_t length;
  } cases[] = {
      {"at the limit", kAssetAnswerLimit, std::nullopt, 200, kAssetAnswerLimit},
      {"one byte over", kAssetAnswerLimit + 1, std::nullopt, 500, 0},
      {"3 GiB", std::uint64_t(3) << 30, std::nullopt, 500, 0},
      {"a small range of 3 GiB", std::uint64_t(3) << 30, "bytes=0-99", 206, 100},
      {"a range of the limit", std::uint64_t(3) << 30, "bytes=1-" + limit, 206, kAssetAnswerLimit},
      {"a range over the limit", std::uint64_t(3) << 30, "bytes=0-" + limit, 500, 0},
      {"the open end of a file over the limit", kAssetAnswerLimit + 1, "bytes=0-", 500, 0},
      {"its last bytes", kAssetAnswerLimit + 1, "bytes=-" + last, 206, kAssetAnswerLimit - 1},
  };
  // With L = kAssetAnswerLimit, "bytes=1-L" spans bytes 1 to L, exactly L bytes, so 206.
  // "bytes=0-L" spans L+1 bytes, so 500. "bytes=-(L-1)" on a file of L+1 bytes is L-1 long, so
  // 206.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewriting the file each round truncates it to the four leading bytes. resize_file then
    // extends it sparsely, so multi-gigabyte sizes take no real disk space.
    const std::string path = write("big.jpg", head);
    fs::resize_file(path, c.size);
    AssetPlan p = plan(path, c.range ? std::optional<std::string_view>(*c.range) : std::nullopt);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.length, c.length);
    EXPECT_EQ(p.file.valid(), c.status != 500);
    if (c.status == 500) {
      EXPECT_EQ(header(p, "Content-Type"), "text/plain");
      // The refusal reason must name the limit in decimal.
      EXPECT_NE(p.reason.find(limit), std::string::npos) << p.reason;
    } else {
      EXPECT_EQ(header(p, "Content-Length"), std::to_string(c.length));
    }
  }
}

// A file opened as a document of asset:// runs nothing, whatever it holds and
// whatever the answer: the policy and nosniff go with every response.
TEST_F(AssetProtocol, EveryAnswerForbidsScriptsAndSniffing) {
  const std::string page = write("page.jpg", "<!doctype html><script>alert(1)</script>");
  const std::string svg = write("x.svg", "<svg xmlns='http://www.w3.org/2000/svg'><script>1</script></svg>");
  struct Case {
    const char* name;
    AssetPlan plan;
    int status;
  } cases[] = {
      {"html-looking file", plan(page), 200},
      {"svg", plan(svg), 200},
      {"range", plan(page, "bytes=0-3"), 206},
      {"unsatisfiable range", plan(page, "bytes=999-"), 416},
      {"dot-dot", plan(dir_.string() + "/x/../x.svg"), 403},
      {"outside the scope", plan(svg, std::nullopt, {"/nowhere/*"}), 403},
      {"missing", plan(dir_.string() + "/missing.svg"), 404},
      {"folder", plan(dir_.string()), 500},
  };
  // Each plan was computed when the cases array was built, so the loop only inspects finished
  // answers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.plan.status, c.status);
    EXPECT_EQ(header(c.plan, "Content-Security-Policy"),
              "sandbox; default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'");
    EXPECT_EQ(header(c.plan, "X-Content-Type-Options"), "nosniff");
  }
}

TEST_F(AssetProtocol, ScopeLimitsPaths) {
  const std::string path = write("ok.jpg", "data");
  // A pattern for another folder and an empty scope list both give 403; with no patterns nothing
  // is served.
  EXPECT_EQ(plan(path, std::nullopt, {dir_.string() + "/*"}).status, 200);
  EXPECT_EQ(plan(path, std::nullopt, {"/nowhere/**"}).status, 403);
  EXPECT_EQ(plan(path, std::nullopt, {}).status, 403);
}

TEST_F(AssetProtocol, TheLowerCaseExtensionServesTheUpperCaseFile) {
  // 4 leading bytes plus "jpeg" give the expected length of 8. The file is requested as ".jpg" and
  // found as ".JPG" under both the catch-all scope and a scope limited to the folder.
  const std::string on_disk = write("DSC_0005.JPG", std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg");
  for (const auto& scope : {kAssetScopeAll, std::vector<std::string>{dir_.string() + "/*"}}) {
    AssetPlan p = plan(dir_.string() + "/DSC_0005.jpg", std::nullopt, scope);
    EXPECT_EQ(p.status, 200);
    EXPECT_EQ(p.path, on_disk);
    EXPECT_EQ(p.length, 8u);
    EXPECT_EQ(p.content_type, "image/jpeg");
    EXPECT_TRUE(p.file.valid());
  }
  // The same rule as the move: twins are served the first as listed, and a
  // RAW-only shot "dsc_0005" never previews another shot's picture.
  write("a.Jpg", "two");
  write("a.JPG", "one");
  EXPECT_EQ(plan(dir_.string() + "/a.jpg").path, dir_.string() + "/a.JPG");
  // Only the extension's case is relaxed. A lower-case stem does not match "DSC_0005.JPG", so the
  // answer is 404 with nothing open.
  AssetPlan other_shot = plan(dir_.string() + "/dsc_0005.jpg");
  EXPECT_EQ(other_shot.status, 404);
  EXPECT_FALSE(other_shot.file.valid());
}

TEST_F(AssetProtocol, UnreadableFileIs500) {
  // Root bypasses permission bits, so the open would succeed and the check would show nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = write("locked.jpg", "data");
  ::chmod(path.c_str(), 0);
  // The file exists, so the answer is not 404; failing to open it gives 500.
  EXPECT_EQ(plan(path).status, 500);
}

}  // namespace
}  // namespace tc
