/*
 * Tests build_application_context, which assembles configuration, package information, the
 * permission checker, the embedded file table and the window icon from build-time constants. It
 * also tests fail_context_build, the path taken when that assembly fails. The first tests pin the
 * generated values and check that two builds compare equal. The failure tests give constants that
 * do not parse. They expect an UnrecoverableFailure whose text names the thread, the source
 * location and the parser's message, and the same text on stderr.
 */
#include "context/application_context.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace tc {
namespace {

TEST(ApplicationContext, ConfigurationHoldsTheBuildTimeValues) {
  const ApplicationContext context = build_application_context();
  const Configuration& c = context.configuration;
  EXPECT_EQ(c.product_name, "Tessaray-Corvelle");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "org.tessaray.corvelle");
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Tessaray-Corvelle v0.1 https://tessaray.example");
  EXPECT_EQ(w.width, 800.0);
  EXPECT_EQ(w.height, 600.0);
  // Everything but the title is the shell's window default.
  WindowConfig defaults;
  defaults.label = w.label;
  defaults.url = w.url;
  defaults.title = w.title;
  // Comparing the whole struct against defaults with only these three fields copied checks every
  // other window option at once.
  EXPECT_EQ(w, defaults);
  EXPECT_TRUE(w.resizable && w.decorations && w.visible && w.focus && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.skip_taskbar ||
               w.zoom_hotkeys_enabled || w.incognito || w.use_https_scheme || w.center);

  ContentSecurityPolicy policy;
  policy["font-src"] = {"https://fonts.gstatic.com"};
  policy["connect-src"] = {"ipc:", "ipc://localhost"};
  policy["style-src"] = {"'unsafe-inline'", "'self'", "https://fonts.googleapis.com"};
  policy["default-src"] = {"'self'", "customprotocol:", "asset:"};
  policy["img-src"] = {"'self'", "asset:", "asset://localhost", "blob:", "data:"};
  EXPECT_TRUE(c.csp == policy);
  // No script-src is configured; the asset server adds one when it serves a page, built from
  // 'self' and the page's script hashes.
  EXPECT_EQ(c.csp.count("script-src"), 0u);

  EXPECT_EQ(c.asset_protocol_scope.allow, std::vector<std::string>{"**/*"});
  EXPECT_TRUE(c.asset_protocol_scope.deny.empty());
  EXPECT_EQ(c.dev_url.scheme, "http");
  EXPECT_EQ(c.dev_url.host, "localhost");
  EXPECT_EQ(c.dev_url.port, 1420);
  EXPECT_EQ(c.dev_url.path, "/");
  EXPECT_EQ(c.frontend_dist, "../dist");
  EXPECT_EQ(c.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                      "icons/128x128@2x.png", "icons/icon.icns",
                                                      "icons/icon.ico"}));
  EXPECT_TRUE(c.plugins.empty());
}

TEST(ApplicationContext, PackageInformationAndAbsentMembers) {
  const ApplicationContext context = build_application_context();
  const PackageInformation& p = context.package_information;
  EXPECT_EQ(p.name, "Tessaray-Corvelle");
  EXPECT_EQ(p.version, (SemanticVersion{0, 1, 0, "", ""}));
  EXPECT_EQ(p.authors, "you");
  EXPECT_FALSE(p.description.empty());
  EXPECT_EQ(p.package_name, "velmora");
  EXPECT_FALSE(context.application_icon.has_value());
  EXPECT_FALSE(context.plugin_page_scripts.has_value());
  EXPECT_TRUE(context.embedded_file_table.lookup("/index.html").has_value());
}

TEST(ApplicationContext, CheckerHoldsTheManifestsAndTheSetWithEmptyCaches) {
  const ApplicationContext context = build_application_context();
  const PermissionChecker& checker = context.permission_checker;
  EXPECT_EQ(checker.manifests().size(), 14u);
  EXPECT_EQ(checker.permission_set().allowed_commands.size(), 99u);
  ASSERT_EQ(checker.permission_set().global_scopes.size(), 1u);
  EXPECT_EQ(checker.permission_set().global_scopes.begin()->first, "opener");
  // Admission follows the allowed-command list: path|join passes, and fs|read_file is refused with
  // this exact message.
  EXPECT_TRUE(checker.admit("plugin:path|join", "main", "main", OriginKind::kLocal).ok());
  EXPECT_EQ(checker.admit("plugin:fs|read_file", "main", "main", OriginKind::kLocal).error(),
            "Command plugin:fs|read_file not allowed by ACL");
  // The two admit calls above leave both scope caches empty.
  EXPECT_TRUE(checker.command_scope_cache().empty());
  EXPECT_EQ(checker.global_scope_cache().size(), 0u);
  EXPECT_FALSE(checker.permission_set().check_app_commands);
  EXPECT_TRUE(checker.permission_set().denied_commands.empty());
  EXPECT_TRUE(checker.permission_set().command_scopes.empty());
  // Because check_app_commands is false, an application command such as movefile_to is admitted.
  EXPECT_TRUE(checker.admit("movefile_to", "main", "main", OriginKind::kLocal).ok());
}

TEST(ApplicationContext, DefaultWindowIconIsTheIconsFirstImage) {
  const WindowIcon icon = build_application_context().default_window_icon;
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  // 16 * 16 pixels * 4 bytes = 1024.
  ASSERT_EQ(icon.rgba.size(), 1024u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(icon.rgba[i], 0) << "byte " << i;
  // Pixel (8, 8) starts at byte (8 * 16 + 8) * 4 = 544, so its alpha channel is byte 547.
  EXPECT_EQ(icon.rgba[(8 * 16 + 8) * 4 + 3], 255);  // the middle is opaque
#ifdef TC_ICON_RGBA
  // When the build supplies a reference RGBA dump, the whole image must match it byte for byte.
  std::ifstream in(TC_ICON_RGBA, std::ios::binary);
  const std::vector<std::uint8_t> expected(std::istreambuf_iterator<char>(in), {});
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), expected.begin(), expected.end()));
#endif
}

TEST(ApplicationContext, TwoBuildsAreEqualWhateverTheirHashOrder) {
  const ApplicationContext a = build_application_context();
  const ApplicationContext b = build_application_context();
  // The comparison uses operator==, so hashed containers must compare equal whatever order their
  // elements iterate in.
  EXPECT_TRUE(a.configuration == b.configuration);
  EXPECT_EQ(a.package_information, b.package_information);
}

// Runs the build on a thread named like the context thread and returns the
// failure's text, or "" when it built.
struct FailureRun {
  std::string what;
  std::string stderr_text;
};

// The thread is named before stderr is captured because the report begins with the current
// thread's name. Only UnrecoverableFailure is caught; any other exception escaping the thread ends
// the process. The lambda captures run by reference, which stays valid because the thread is
// joined before returning.
FailureRun build_failing(const ContextConstants& constants) {
  FailureRun run;
  std::thread thread([&] {
    pthread_setname_np(pthread_self(), "tc-context");
    testing::internal::CaptureStderr();
    try {
      (void)build_application_context(constants);
    } catch (const UnrecoverableFailure& failure) {
      run.what = failure.what();
    }
    run.stderr_text = testing::internal::GetCapturedStderr();
  });
  thread.join();
  return run;
}

TEST(ApplicationContext, AConstantThatDoesNotParseFailsTheThreadWithAReport) {
  ContextConstants bad_version = generated_context_constants();
  bad_version.version = "not-a-version";
  ContextConstants bad_url = generated_context_constants();
  bad_url.dev_url = "localhost:1420";
  const struct {
    const char* name;
    const ContextConstants& constants;
    const char* error;
  } cases[] = {
      {"version", bad_version, "unexpected character 'n' while parsing major version number"},
      {"development address", bad_url, "URL without an authority"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FailureRun run = build_failing(c.constants);
    ASSERT_FALSE(run.what.empty());
    EXPECT_TRUE(run.what.starts_with("thread 'tc-context' failed at ")) << run.what;
    EXPECT_NE(run.what.find("application_context.cpp:"), std::string::npos) << run.what;
    EXPECT_NE(run.what.find(c.error), std::string::npos) << run.what;
    // The stderr output and the exception text must match exactly, so the report is written once,
    // unchanged.
    EXPECT_EQ(run.stderr_text, run.what);
  }
}

TEST(ApplicationContext, FailureReportNamesTheLocation) {
  // Taking the location here lets the test rebuild the expected "file:line:column:" followed by a
  // newline; the report must also end with the message.
  const auto where = std::source_location::current();
  testing::internal::CaptureStderr();
  std::string report;
  try {
    fail_context_build("boom", where);
  } catch (const UnrecoverableFailure& failure) {
    report = failure.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
  EXPECT_NE(report.find("tests/context/application_context_test.cpp:" + std::to_string(where.line()) +
                        ":" + std::to_string(where.column()) + ":\n"),
            std::string::npos)
      << report;
  EXPECT_TRUE(report.ends_with(": boom\n")) << report;
}

}  // namespace
}  // namespace tc
