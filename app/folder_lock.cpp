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

#include "app/failure.hpp"

namespace veldrim::app {

namespace {

[[noreturn]] void held_by_another_run() {
    fail("current folder",
         "another run of the program is using this folder; start this run when that one has "
         "ended, or in another folder");
}

#ifdef _WIN32

HANDLE held = nullptr;  // the mutex owned by this process

// A mutex name may hold any character but a backslash and has room for MAX_PATH of them. The
// same folder must give the same name however its path is written in letter case.
std::wstring mutex_name(const std::wstring& typed) {
    std::wstring path = typed;
    if (!typed.empty()) {
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, typed.data(), static_cast<int>(typed.size()),
                     path.data(), static_cast<int>(path.size()));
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

#else

int held = -1;  // the descriptor of the locked folder

#endif

}  // namespace

void lock_current_folder() {
#ifdef _WIN32
    if (held != nullptr) {  // a harness that runs the program again in one process
        ReleaseMutex(held);
        CloseHandle(held);
        held = nullptr;
    }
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
        held = mutex;
        return;
    }
    CloseHandle(mutex);
    if (taken == WAIT_TIMEOUT) held_by_another_run();
#else
    if (held >= 0) {  // a harness that runs the program again in one process
        ::close(held);
        held = -1;
    }
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = fd;  // never closed: the end of the process lets it go
        return;
    }
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) held_by_another_run();
#endif
}

}  // namespace veldrim::app
