// Where the window may go: the top frame stays on the application origin, a
// frame inside the page may also show the local-file protocol, and nothing
// else is loaded as a document. GTK-free and stateless.
#pragma once

#include <string_view>

namespace tc {

// A navigation in any frame (decided before anything is fetched): true only
// for the application origin and the local-file protocol origin.
bool navigation_allowed(std::string_view uri);

// The document that the main frame may show (decided when its response
// arrives): true only for the application origin.
bool main_frame_document_allowed(std::string_view uri);

}  // namespace tc
