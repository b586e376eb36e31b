#ifndef TROVIX_CLI_H
#define TROVIX_CLI_H

// Parses the command line, runs the subcommand and answers the exit code. Failures are
// one line on stderr: "trovix: <file>: <what>".
int runTrovix(int argc, char** argv);

#endif
