#ifndef TROVIX_HOST_ERROR_H
#define TROVIX_HOST_ERROR_H

#include <stdexcept>
#include <string>

// Exit codes of the trovix command.
enum ExitCode {
  kExitDone = 0,
  kExitBadInput = 1,   // document, scene, value or usage
  kExitAddOn = 2,      // add-on missing or not loadable
  kExitIo = 3,         // unreadable or unwritable file, disk full
  kExitInterrupted = 130,
};

// A failure the user can cause: one line for stderr (without the "trovix: " prefix)
// and the exit code that goes with it. An empty message: the command has already said
// on stderr what went wrong, only the exit code is left.
class HostError : public std::runtime_error {
public:
  HostError(int exitCode, const std::string& message)
      : std::runtime_error(message), code(exitCode)
  {
  }
  int exitCode() const { return code; }

private:
  int code;
};

// "<file>: <what>", the form of every message about a file.
inline std::string aboutFile(const std::string& file, const std::string& what)
{
  return file + ": " + what;
}

#endif
