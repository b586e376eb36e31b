/*
 * Hands the command line to runTrovix, whose result becomes the exit status.
 */
#include "Cli.h"

int main(int argc, char** argv) { return runTrovix(argc, argv); }
