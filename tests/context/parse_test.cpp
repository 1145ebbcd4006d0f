/*
 * Table-driven checks of parse_semantic_version and parse_url. Accepted inputs must yield the
 * listed fields. A version must also serialize back to exactly its input text, while a URL
 * serializes to a normalized form: lower-cased scheme and host, no default port, and "/" for an
 * empty path. Rejected inputs must fail with a non-empty error text. SCOPED_TRACE tags each
 * failure with the input that caused it.
 */
#include <gtest/gtest.h>

#include "context/semantic_version.h"
#include "context/url.h"

namespace tc {
namespace {

TEST(ParseSemanticVersion, AcceptsVersionsWithTheirParts) {
  const struct {
    const char* text;
    SemanticVersion want;
  } cases[] = {
      {"0.1.0", {0, 1, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
      {"1.0.0-0.3.7+build.5", {1, 0, 0, "0.3.7", "build.5"}},
      {"1.0.0+001", {1, 0, 0, "", "001"}},
      {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
  };
  // The last case is the largest 64-bit unsigned value. The rejected list holds that value plus
  // one, so overflow must be refused rather than wrapped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = parse_semantic_version(c.text);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_EQ(v.value(), c.want);
    // The round trip keeps text verbatim, so build metadata "001" keeps its leading zeros even
    // though major "01" is refused.
    EXPECT_EQ(v.value().to_string(), c.text);
  }
}

TEST(ParseSemanticVersion, RefusesWhatIsNotAVersion) {
  // Refused inputs: wrong part counts, a leading zero in a number, an empty or zero-led numeric
  // pre-release identifier, an empty identifier ("a..b"), surrounding spaces, a "v" prefix, an
  // overflowing major, and a second "+".
  for (const char* text :
       {"", "not-a-version", "0.1", "0.1.0.0", "01.1.0", "1.2.3-", "1.2.3-01", "1.2.3+",
        "1.2.3-a..b", " 0.1.0", "0.1.0 ", "v0.1.0", "18446744073709551616.0.0", "1.2.3-a+b+c"}) {
    SCOPED_TRACE(text);
    const auto v = parse_semantic_version(text);
    ASSERT_FALSE(v.ok());
    EXPECT_FALSE(v.error().empty());
  }
  // Pins the exact message, which names the offending character and the part being parsed.
  EXPECT_EQ(parse_semantic_version("not-a-version").error(),
            "unexpected character 'n' while parsing major version number");
}

TEST(ParseUrl, ReadsTheDevelopmentAddressAndSimilar) {
  const struct {
    const char* text;
    const char* scheme;
    const char* host;
    std::optional<std::uint16_t> port;
    const char* path;
    const char* serialized;
  } cases[] = {
      {"http://localhost:1420/", "http", "localhost", 1420, "/", "http://localhost:1420/"},
      {"http://localhost:1420", "http", "localhost", 1420, "/", "http://localhost:1420/"},
      {"HTTP://LocalHost:80/a/b?q=1#f", "http", "localhost", std::nullopt, "/a/b",
       "http://localhost/a/b?q=1#f"},
      {"https://tessaray.example", "https", "tessaray.example", std::nullopt, "/",
       "https://tessaray.example/"},
  };
  // The third case shows normalization: "HTTP" and "LocalHost" are lower-cased, and port 80 with
  // http comes back as no port and is left out when serialized.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = parse_url(c.text);
    ASSERT_TRUE(url.ok()) << url.error();
    EXPECT_EQ(url.value().scheme, c.scheme);
    EXPECT_EQ(url.value().host, c.host);
    EXPECT_EQ(url.value().port, c.port);
    EXPECT_EQ(url.value().path, c.path);
    EXPECT_EQ(url.value().to_string(), c.serialized);
  }
}

TEST(ParseUrl, RefusesWhatIsNotAnAbsoluteUrl) {
  // Refused: no scheme, no host, a port above 65535 or containing a letter, a space in the host, a
  // scheme starting with a digit, and a scheme not followed by "//".
  for (const char* text :
       {"", "localhost:1420", "/index.html", "http://", "http://:1420/", "http://localhost:99999/",
        "http://localhost:14a0/", "http://local host/", "1http://x/", "http://x y.example/",
        "http:localhost"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_url(text).ok());
  }
}

}  // namespace
}  // namespace tc
