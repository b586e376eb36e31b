/*
 * Turns termination signals into a flag that other code polls; the handler does nothing but one
 * atomic store.
 */
#include "Interrupt.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> requested{false};

extern "C" void onInterrupt(int) { requested.store(true); }

} // namespace

void catchInterrupts()
{
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before = {};
    // Passing nullptr as the new action only queries the current one.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}

bool interruptRequested() { return requested.load(); }
