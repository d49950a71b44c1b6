/*
 * Makes writes to chosen SQLite files fail as on a full disk, by putting a wrapper in front of the
 * default VFS. It registers itself as the new default, so a file SQLite opens through it becomes a
 * wrapper holding the real file, and later calls on it are handed on to that one. Constructing a
 * FullDisk sets the path text that decides which files are full, and its destructor clears it.
 * Writes, truncations and shared-memory mappings look at that text when they are called, so files
 * already open fill up at once and recover once it is cleared.
 */
#include "support/full_disk.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace rs::testing_support {

namespace {

// The default VFS from before ours was registered. Register sets it once, and the forwarding
// functions use it without a check.
sqlite3_vfs* g_real = nullptr;
std::string g_pathPart;  // empty: the disk has room

// Our file: the real one follows it in the same allocation.
struct File {
  // Must stay the first member: SQLite passes back the sqlite3_file pointer, and Real and Full
  // cast it to File.
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // SQLite keeps it valid until xClose
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<File*>(f)->real;
}
// The text may match anywhere in the name: "a.db" also fills "a.db-wal" and "a.db-journal". A file
// opened without a name, as SQLite does for some temporary ones, is never full.
bool Full(sqlite3_file* f) {
  const char* name = reinterpret_cast<File*>(f)->name;
  return !g_pathPart.empty() && name && std::strstr(name, g_pathPart.c_str());
}

int Close(sqlite3_file* f) {
  return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
  return Real(f)->pMethods->xRead(Real(f), p, n, off);
}
// Fails before the real file is touched, so nothing is half written; overwriting existing bytes
// fails just as growth does.
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  if (Full(f)) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
// Refused whatever the size, even when the file would shrink.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Full(f)) return SQLITE_FULL;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int l) {
  return Real(f)->pMethods->xLock(Real(f), l);
}
int Unlock(sqlite3_file* f, int l) {
  return Real(f)->pMethods->xUnlock(Real(f), l);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// SQLite calls this on the database file, so the path text has to match the database's own name;
// "-shm" alone would not.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  // A full disk has no room for the WAL's shared-memory index either (SQLite writes to each
  // new page of it so that a full disk shows here rather than as a crash later).
  if (Full(f)) return SQLITE_IOERR_SHMSIZE;
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
  return Real(f)->pMethods->xFetch(Real(f), off, n, p);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), off, p);
}

// Version 3 promises SQLite the shared-memory and fetch methods, so the real file's table must
// have them too. The order is that of the SQLite struct.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  // The real file starts right after ours: with 8-byte pointers File takes 24 bytes, so it lies at
  // offset 24.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->name = name;
  const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  // SQLite calls xClose only when pMethods is set, so a failed open leaves it null.
  file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
  return rc;
}

// Like the other VFS functions, passes g_real rather than its own first argument, because the real
// VFS may read private data from its struct. Deleting still works on a full disk.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
  return g_real->xDlOpen(g_real, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
  g_real->xDlError(g_real, n, out);
}
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
  return g_real->xDlSym(g_real, h, sym);
}
void DlClose(sqlite3_vfs*, void* h) {
  g_real->xDlClose(g_real, h);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
  return g_real->xRandomness(g_real, n, out);
}
int Sleep(sqlite3_vfs*, int us) {
  return g_real->xSleep(g_real, us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
  return g_real->xCurrentTime(g_real, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
  return g_real->xGetLastError(g_real, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return g_real->xCurrentTimeInt64(g_real, out);
}

sqlite3_vfs g_vfs;

void Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Must come before our own registration, or the lookup would return g_vfs and the calls would
    // recurse without end.
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 ends at xCurrentTimeInt64; the system-call hooks of version 3 stay null from the
    // memset.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for a file, which must hold both structs for the layout
    // Open sets up.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "rs-full-disk";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default. SQLite keeps the pointer, so g_vfs must have static storage.
    sqlite3_vfs_register(&g_vfs, 1);
  });
}

// Registered before main, so every connection a test opens goes through it, also those
// opened before the disk fills up.
const bool g_registered = (Register(), true);

}  // namespace

// There is one path text for the whole process: a second FullDisk replaces the first's, and
// whichever is destroyed first clears it. An empty text fills nothing.
FullDisk::FullDisk(std::string pathPart) {
  (void)g_registered;
  g_pathPart = std::move(pathPart);
}

FullDisk::~FullDisk() {
  g_pathPart.clear();
}

}  // namespace rs::testing_support
