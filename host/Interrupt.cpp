/*
 * Turns SIGINT, SIGTERM and SIGHUP into one flag that stays set: the handler only stores to an
 * atomic, which interruptRequested() lets callers poll.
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
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool interruptRequested() { return requested.load(); }
