#ifndef TROVIX_INTERRUPT_H
#define TROVIX_INTERRUPT_H

// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a render or playback: they only ask for
// the end (interruptRequested), so the render threads stop at the next row and the
// command finishes what it wrote and exits with 130. A signal that was ignored when
// trovix started (nohup, a job started in the background by a script) stays ignored.
void catchInterrupts();
bool interruptRequested();

#endif
