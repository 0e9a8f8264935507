#pragma once
#include <sqlite3.h>

namespace qf::test {

// A SQLite VFS over the default one that fails the way a read-only folder, a
// read-only file or a full disk does, so the store's answers can be tested as
// any user (root ignores permissions).
enum class DiskFault { None, ReadOnlyFolder, ReadOnlyFile, Full };

// Registers the VFS (not as the default) once and returns its name.
const char* faultyVfs();
void setDiskFault(DiskFault fault);

}  // namespace qf::test
