#include "permissions/manifest.h"

namespace tc {

ManifestTable build_manifest_table() { return {}; }

}  // namespace tc
