#include "bridge/navigation_policy.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

// The top frame never leaves the application origin; a frame inside the page
// may show a file of the local-file protocol; nothing else is loaded.
TEST(NavigationPolicy, KeepsTheWindowOnTheApplicationOrigin) {
  struct Case { const char* uri; bool navigation, main_frame; };
  const Case cases[] = {
      {"app://localhost/index.html", true, true},
      {"app://localhost/", true, true},
      {"app://localhost", true, true},
      {"asset://localhost/%2Fhome%2Fa.jpg", true, false},
      {"https://tessaray.example/", false, false},
      {"http://127.0.0.1:9/", false, false},
      {"file:///home/user/photos/a.jpg", false, false},
      {"ipc://localhost/movefile_to", false, false},
      {"data:text/html,<script>1</script>", false, false},
      {"blob:app://localhost/0b6c", false, false},
      // WebKitGTK does not say which frame navigates: refused in every frame.
      {"about:srcdoc", false, false},
      {"about:blank", false, false},
      {"app://localhost.example/", false, false},
      {"app://localhost:1420/", false, false},
      {"asset://localhostx/a", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(navigation_allowed(c.uri), c.navigation);
    EXPECT_EQ(main_frame_document_allowed(c.uri), c.main_frame);
  }
}

}  // namespace
}  // namespace tc
