/*
 * Wraps SQLite's default VFS and injects the disk errors chosen by setDiskFault. Calls pass to the
 * real VFS, or to the file it opened, unless the current fault concerns them. That fault is one
 * value shared by all files opened through this VFS, so changing it also affects connections
 * already open. An injected failure leaves an errno in lastErrno, which xGetLastError hands back
 * to SQLite. Call faultyVfs before opening a database under this VFS, because it finds the real
 * VFS and fills both method tables.
 */
#include "FaultyVfs.h"

#include <cerrno>
#include <sys/stat.h>

namespace qf::test {
namespace {

DiskFault fault = DiskFault::None;
// Null until the first faultyVfs call, which takes that as the sign that nothing is registered
// yet.
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs{};
sqlite3_io_methods methods{};
// The errno belonging to the latest injected failure. Failures of the real VFS do not touch it.
int lastErrno = 0;

// SQLite sees a File as a plain sqlite3_file, so base has to stay the first member. The real VFS's
// own file object lies in the same allocation, directly behind this struct, and inner points to
// it.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

int xClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return inner(f)->pMethods->xRead(inner(f), p, n, off); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    // The comma expression stores the errno and returns the SQLite code after it.
    if (fault == DiskFault::Full) return lastErrno = ENOSPC, SQLITE_FULL;
    return inner(f)->pMethods->xWrite(inner(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // A full disk refuses this too, whatever the new size is.
    if (fault == DiskFault::Full) return lastErrno = ENOSPC, SQLITE_FULL;
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); }
int xLock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int xUnlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // The shared-memory file sits beside the profile: it cannot be created in a
    // read-only folder nor grown on a full disk.
    if (fault == DiskFault::ReadOnlyFolder) return lastErrno = EACCES, SQLITE_CANTOPEN;
    // With extend at zero SQLite asks only for a region that already exists, which a full disk can
    // still provide.
    if (fault == DiskFault::Full && extend) return lastErrno = ENOSPC, SQLITE_FULL;
    return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) { return inner(f)->pMethods->xShmLock(inner(f), off, n, flags); }
void xShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return inner(f)->pMethods->xFetch(inner(f), off, n, out); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), off, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // open has succeeded.
    f->base.pMethods = nullptr;
    struct stat st;
    // SQLite passes a null name for a temporary file. That counts as not existing, so creating one
    // fails in a read-only folder, while files already there still open.
    bool exists = name && stat(name, &st) == 0;
    // As the unix VFS does: creating fails with EACCES, the read-only retry then finds
    // no file, and ENOENT is the error left to report.
    if (fault == DiskFault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) && !exists)
        return lastErrno = ENOENT, SQLITE_CANTOPEN;
    // Only the database itself becomes read-only; its journals keep their flags. The choice is
    // made at open, so a connection opened under this fault stays read-only after the fault is
    // lifted.
    bool downgrade = fault == DiskFault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE);
    if (downgrade) flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // Takes over the real file's version, so that SQLite does not call shared-memory or fetch
    // methods the real file lacks.
    methods.iVersion = f->inner->pMethods->iVersion;
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int sync) { return real->xDelete(real, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    struct stat st;
    if (fault == DiskFault::ReadOnlyFolder && flags == SQLITE_ACCESS_READWRITE && name && stat(name, &st) == 0 &&
        S_ISDIR(st.st_mode)) {
        *out = 0;  // the folder is not writable
        return SQLITE_OK;
    }
    return real->xAccess(real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int xGetLastError(sqlite3_vfs*, int, char*) { return lastErrno; }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real->xCurrentTimeInt64(real, out); }

}  // namespace

const char* faultyVfs() {
    if (!real) {
        real = sqlite3_vfs_find(nullptr);
        methods = {1,        xClose,     xRead,    xWrite,      xTruncate, xSync,     xFileSize,
                   xLock,    xUnlock,    xCheckReservedLock,    xFileControl,         xSectorSize,
                   xDeviceCharacteristics, xShmMap,  xShmLock,  xShmBarrier,          xShmUnmap,
                   xFetch,   xUnfetch};
        vfs.iVersion = 2;
        // SQLite allocates this many bytes per open file: room for File and the real VFS's object
        // behind it, as xOpen lays them out.
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = "qf-faulty";
        vfs.xOpen = xOpen;
        vfs.xDelete = xDelete;
        vfs.xAccess = xAccess;
        vfs.xFullPathname = xFullPathname;
        vfs.xDlOpen = nullptr;
        vfs.xRandomness = xRandomness;
        vfs.xSleep = xSleep;
        vfs.xCurrentTime = xCurrentTime;
        vfs.xGetLastError = xGetLastError;
        vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
    }
    return vfs.zName;
}

void setDiskFault(DiskFault f) {
    // Clearing the errno along with the change keeps an earlier fault's error from being reported
    // under the new one.
    fault = f;
    lastErrno = 0;
}

}  // namespace qf::test
