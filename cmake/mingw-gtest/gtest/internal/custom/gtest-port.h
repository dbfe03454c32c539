#pragma once

// GoogleTest's port header includes this one first. MinGW-w64 with the win32 thread model (the
// Debian default, which the programs are built with) has no std::mutex, and GoogleTest's
// Notification needs one. Only GoogleTest's own thread helpers use it, and no test here starts a
// thread, so a flag does.
#include <atomic>

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define GTEST_HAS_NOTIFICATION_ 1
namespace testing::internal {
class Notification {
  public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

  private:
    std::atomic<bool> notified_{false};
};
}  // namespace testing::internal
#endif
