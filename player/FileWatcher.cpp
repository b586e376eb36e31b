/*
 * Runs one thread that sleeps in poll() on a pipe and an inotify descriptor. stop() and tell()
 * reach it by writing a byte to the pipe, while watch() sets which names in which directories
 * count. run() drops events for other names, gathers the rest into bursts and calls the callback,
 * during which new events wait in the inotify queue.
 */
#include "FileWatcher.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;
// A change is told once no further change came for this long, or this long after the
// first change of a burst at the latest.
constexpr std::chrono::milliseconds kQuiet{40};
constexpr std::chrono::milliseconds kBurst{250};
// What goes through the pipe to the watcher's thread.
constexpr char kStop = 1;
constexpr char kTell = 2;

} // namespace

FileWatcher::FileWatcher(std::function<void()> changedCallback) : changed(std::move(changedCallback)) {}

FileWatcher::~FileWatcher()
{
  // The thread polls these descriptors, so it must have ended before they are closed.
  stop();
  for (int fd : {inotifyFd, stopPipe[0], stopPipe[1]}) {
    if (fd >= 0)
      close(fd);
  }
}

// Must not be called from the callback: the thread would join itself. Once joined, further calls
// do nothing.
void FileWatcher::stop()
{
  if (thread.joinable()) {
    const char byte = kStop;
    (void)!write(stopPipe[1], &byte, 1);
    thread.join();
  }
}

void FileWatcher::tell()
{
  if (thread.joinable()) {
    const char byte = kTell;
    (void)!write(stopPipe[1], &byte, 1);
  }
}

// Without inotify the thread still runs, to tell what tell() asks for.
bool FileWatcher::start(std::string* error)
{
  if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("cannot watch files for changes: ") + std::strerror(errno);
    return false;
  }
  // watch() may have opened the descriptor already; a new one would lose its watches.
  if (inotifyFd < 0)
    inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // Saved before the thread is created, which may change errno.
  const int problem = errno;
  thread = std::thread([this] { run(); });
  if (inotifyFd < 0) {
    *error = std::string("cannot watch files for changes: ") + std::strerror(problem);
    return false;
  }
  return true;
}

void FileWatcher::addDirectory(const std::string& directory, const std::string& name)
{
  // Adding a directory again yields the same descriptor, so names from one directory gather in one
  // set. A directory that cannot be watched is skipped.
  const int wd = inotify_add_watch(inotifyFd, directory.c_str(), kEvents | IN_ONLYDIR);
  if (wd >= 0)
    names[wd].insert(name);
}

void FileWatcher::watch(const std::vector<std::string>& paths)
{
  if (inotifyFd < 0)
    inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotifyFd < 0)
    return;
  // The new watches are added before the old ones go, so a directory in both sets keeps its
  // descriptor and its queued events still match.
  std::map<int, std::set<std::string>> old;
  old.swap(names);
  for (const std::string& path : paths) {
    const std::filesystem::path p(path);
    const std::string directory = p.has_parent_path() ? p.parent_path().string() : ".";
    addDirectory(directory, p.filename().string());
    std::error_code failed;
    if (std::filesystem::is_symlink(p, failed)) {
      char target[PATH_MAX];
      if (realpath(path.c_str(), target) != nullptr) {
        const std::filesystem::path t(target);
        addDirectory(t.parent_path().string(), t.filename().string());
      }
    }
  }
  for (const auto& [wd, unused] : old) {
    if (names.count(wd) == 0)
      inotify_rm_watch(inotifyFd, wd);
  }
}

bool FileWatcher::concerns(const inotify_event& event) const
{
  const auto directory = names.find(event.wd);
  // Events without a name, such as the IN_IGNORED that follows a removed watch, have length 0 and
  // do not count.
  return directory != names.end() && event.len > 0 && directory->second.count(event.name) != 0;
}

void FileWatcher::run()
{
  using Clock = std::chrono::steady_clock;
  alignas(inotify_event) char buffer[16384];
  bool pending = false;
  Clock::time_point first, last; // of the burst of changes not yet told
  for (;;) {
    int timeout = -1;
    if (pending) {
      // A lone change at 0 ms is told at 40; changes every 30 ms keep moving that on, so the burst
      // is told at 250.
      const auto due = std::min(last + kQuiet, first + kBurst);
      // Rounded up so that poll() does not wake just before the time and spin; a negative value
      // would wait forever.
      timeout = static_cast<int>(
          std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count()));
    }
    pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {inotifyFd, POLLIN, 0}};
    if (poll(fds, inotifyFd >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR)
      return;
    bool relevant = false;
    bool told = false;
    if (fds[0].revents != 0) {
      char bytes[64];
      const ssize_t got = read(stopPipe[0], bytes, sizeof bytes);
      // A stop wins over tells read with it, and a burst still pending is not told.
      if (got <= 0 || std::find(bytes, bytes + got, kStop) != bytes + got)
        return;
      told = true; // at once, with whatever else came meanwhile
    }
    if ((fds[1].revents & POLLIN) != 0) {
      ssize_t length;
      // Reads until the queue is empty, which ends the loop only because the descriptor is
      // non-blocking.
      while ((length = read(inotifyFd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          relevant = relevant || concerns(*event);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
    const auto now = Clock::now();
    if (relevant) {
      if (!pending)
        first = now;
      last = now;
      pending = true;
    }
    if (told || (pending && (now >= last + kQuiet || now >= first + kBurst))) {
      // Cleared for a tell too, so changes already gathered are not told a second time.
      pending = false;
      changed();
    }
  }
}
