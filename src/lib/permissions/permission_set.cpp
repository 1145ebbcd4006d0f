#include "permissions/permission_set.h"

namespace tc {

Result<PermissionSet> build_permission_set() { return PermissionSet{}; }

}  // namespace tc
