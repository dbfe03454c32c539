#include "app/folder_lock.hpp"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "records/failure.hpp"

namespace veldrim::app {

namespace {

[[noreturn]] void held_by_another_run() {
    records::fail(
        "current folder",
        "another run of the program is using this folder; start this run when that one has "
        "ended, or in another folder");
}

#ifdef _WIN32

// Named after the folder itself, its volume and file index, so that every path that reaches it
// (letter case, a short name, a mapped drive, a link) gives the same name. Global: runs in other
// sessions of the machine meet it too.
std::optional<std::wstring> mutex_name() {
    HANDLE folder = CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(folder, &info) != 0;
    CloseHandle(folder);
    if (!known) return std::nullopt;
    wchar_t name[64];
    std::swprintf(name, 64, L"Global\\veldrim-folder-%08lX-%08lX%08lX",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    return std::wstring(name);
}

#endif

}  // namespace

FolderLock::FolderLock() {
#ifdef _WIN32
    const std::optional<std::wstring> name = mutex_name();
    if (!name) return;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name->c_str());
    if (mutex == nullptr) return;
    // An abandoned mutex is one whose run ended without letting it go: it is this run's now.
    DWORD taken = WaitForSingleObject(mutex, 0);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
        mutex_ = mutex;
        return;
    }
    CloseHandle(mutex);
    if (taken == WAIT_TIMEOUT) held_by_another_run();
#else
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        folder_ = fd;
        return;
    }
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) held_by_another_run();
#endif
}

FolderLock::~FolderLock() {
#ifdef _WIN32
    if (mutex_ == nullptr) return;
    ReleaseMutex(static_cast<HANDLE>(mutex_));
    CloseHandle(static_cast<HANDLE>(mutex_));
#else
    if (folder_ >= 0) ::close(folder_);
#endif
}

}  // namespace veldrim::app
