#include "app/folder_lock.hpp"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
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

// A mutex name may hold any character but a backslash and has room for MAX_PATH of them. The
// same folder must give the same name however its path is written in letter case.
std::wstring mutex_name(const std::wstring& typed) {
    std::wstring path = typed;
    if (!typed.empty()) {
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, typed.data(),
                     static_cast<int>(typed.size()), path.data(), static_cast<int>(path.size()));
    }
    for (wchar_t& c : path) {
        if (c == L'\\') c = L'/';
    }
    std::wstring name = L"veldrim-folder-" + path;
    if (name.size() < MAX_PATH) return name;
    // A deep folder: its path by a 64-bit FNV-1a hash instead.
    std::uint64_t h = 14695981039346656037ull;
    for (wchar_t c : path) {
        h ^= static_cast<std::uint16_t>(c);
        h *= 1099511628211ull;
    }
    name = L"veldrim-folder-hash-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789ABCDEF"[(h >> shift) & 0xF];
    return name;
}

#endif

}  // namespace

FolderLock::FolderLock() {
#ifdef _WIN32
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return;
    std::wstring path(size, L'\0');
    DWORD length = GetCurrentDirectoryW(size, path.data());
    if (length == 0 || length >= size) return;
    path.resize(length);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name(path).c_str());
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
