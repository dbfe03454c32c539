#pragma once

// One run at a time in a folder: every run writes the same work files and reports there, and two
// at once would mix or lose each other's records.

namespace veldrim::app {

// The lock on the current folder, held while the object lives (and let go by the end of the
// process in any case). Taken without waiting and without creating anything in the folder. When
// another run holds it, the run fails (status 2) before it opens any file; where the folder
// cannot be locked at all, the run goes on without the lock.
class FolderLock {
  public:
    FolderLock();
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
#ifdef _WIN32
    void* mutex_ = nullptr;  // the mutex owned by this run
#else
    int folder_ = -1;  // the descriptor of the locked folder
#endif
};

}  // namespace veldrim::app
