#ifndef TROVIX_ATOMIC_FILE_H
#define TROVIX_ATOMIC_FILE_H

#include <string>
#include <vector>

enum class Durability {
  Synced,   // fsync the file and its directory: the new content survives a crash
  Renamed,  // rename only: readers never see a partly written file
};

// Writes `bytes` to `path`. A regular file, or a path where nothing is yet, is replaced
// through a temporary file in the same directory that is renamed over it, so the file
// holds either its old or its whole new content; a symbolic link keeps the link and its
// target is replaced (or made, when the link points to nothing yet). Anything else is
// written directly, never replaced: a device, a FIFO, and standard output ("-" or
// /dev/stdout). Throws HostError (input/output failure) naming the path; no temporary
// file is left behind.
void writeFileAtomically(const std::string& path, const std::string& bytes,
                         Durability durability = Durability::Synced);

// As writeFileAtomically, for a file that must not exist yet: HostError (bad input,
// "already exists") when anything is at the path, also when it came there meanwhile.
void writeNewFileAtomically(const std::string& path, const std::string& bytes);

// What writeFileAtomically would refuse at once: a directory, a directory to create
// the temporary file in that cannot be written, a special file that cannot be opened
// for writing. Throws HostError as writeFileAtomically does.
void checkWritable(const std::string& path);

// True for "-" and /dev/stdout, which writeFileAtomically writes to standard output.
bool isStandardOutput(const std::string& path);

// Removes the temporary files that writers of `path` left beside it when they were
// killed (.NAME.tmp-*): those that no living writer holds. A caller that holds the
// document's lock knows that no other save of it is under way; any other passes
// `othersMayStart`, which leaves empty files alone: a writer's file is empty from its
// making until its writer holds it.
void removeStaleTemporaries(const std::string& path, bool othersMayStart = false);

// Opens a file for reading: a regular file only (no FIFO or device, whose open or read
// may block for ever). Throws HostError: bad input for a missing file, a directory or a
// special file; an input/output failure otherwise. The caller closes the descriptor.
int openForReading(const std::string& path);

// A file that a writer of its own (an encoder, an output add-on) fills under a temporary
// name beside its path, and that replaces what is at the path only when it is finished:
// an interrupted or failed render leaves the old file as it was. Standard output,
// devices and FIFOs are written directly, as writeFileAtomically writes them.
class FileReplacement {
public:
  // Throws HostError as checkWritable does, and when the temporary file cannot be made.
  explicit FileReplacement(const std::string& path);
  ~FileReplacement(); // removes the temporary file unless it got a name
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where the writer writes: the temporary file, or the path itself.
  const std::string& writePath() const { return temporary.empty() ? path : temporary; }
  bool writesDirectly() const { return temporary.empty(); }
  // The finished file takes the path's name (and the mode of the file it replaces); what
  // killed writers of the path left beside it is removed. Throws HostError naming the path.
  void commit();
  // The unfinished file takes the partial name beside the path (freePartialFileName),
  // over an earlier partial file; answers that name ("" when written directly).
  std::string keepPartial();
  // Removes the temporary file.
  void discard() noexcept;

private:
  std::string path;
  std::string target;    // the file really replaced (a link's target)
  std::string temporary; // empty when written directly
  int lock = -1;         // holds the temporary file's flock while it is written
};

// Where an unfinished file of `path` is kept: "show.mp4.partial" beside "show.mp4", so
// that no "*.mp4" or "part-*.crc" of a farm picks it up.
std::string partialFileName(const std::string& path);
// The partial name when nothing or a regular file (an earlier partial file) is there,
// else "show.mp4.partial-2" (-3 ...), the first name that is free: a FIFO, device or
// directory under the partial name is neither written into nor replaced.
std::string freePartialFileName(const std::string& path);

// True for a path that writeFileAtomically writes directly: standard output, a device,
// a FIFO.
bool writesDirectly(const std::string& path);

// The whole content of a file (see openForReading); throws HostError (bad input) also
// when the file is larger than maxBytes, which is known before anything is read.
std::string readWholeFile(const std::string& path, size_t maxBytes);

bool fileExists(const std::string& path);

// Both paths name one existing file (after symbolic links).
bool sameFile(const std::string& a, const std::string& b);

#endif
