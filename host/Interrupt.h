#ifndef TROVIX_INTERRUPT_H
#define TROVIX_INTERRUPT_H

// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a render: the render stops after the
// current frame, cleans up its partial output and the command exits with 130.
void catchInterrupts();
bool interruptRequested();

#endif
