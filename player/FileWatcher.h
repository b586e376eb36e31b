#ifndef TROVIX_FILE_WATCHER_H
#define TROVIX_FILE_WATCHER_H

#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Tells, on a thread of its own, when any of a set of files is written, replaced,
// created or removed by any program (inotify). The directories are watched, not the
// files: a file saved by writing a new one and renaming it over the old is a new file.
// A burst of changes (an editor's save, a copy) is told once, when it has settled.
class FileWatcher {
public:
  // `changed` runs on the watcher's thread; it may call watch() to change the set.
  explicit FileWatcher(std::function<void()> changed);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // False (and `error` says why) when inotify is not available.
  bool start(std::string* error);
  // Ends the watcher's thread (after the change it may be telling).
  void stop();
  // Tells a change on the watcher's thread at once, as if a watched file had changed and
  // settled (also when inotify is not available). From any thread.
  void tell();
  // The files to watch from now on. A path that is a symbolic link is watched both as
  // the link and as the file it leads to.
  void watch(const std::vector<std::string>& paths);

private:
  void run();
  bool concerns(const struct inotify_event& event) const;
  void addDirectory(const std::string& directory, const std::string& name);

  std::function<void()> changed;
  int inotifyFd = -1;
  int stopPipe[2] = {-1, -1}; // a byte: 1 stop, 2 tell
  std::thread thread;
  // Watch descriptor -> names of interest in that directory; used by the watcher's
  // thread only once it runs (watch() is called before start() or from `changed`).
  std::map<int, std::set<std::string>> names;
};

#endif
