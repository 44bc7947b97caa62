/*
 * Hands the command line to joiner::run, which ends the process itself.
 */
#include "joiner.h"

int main(int argc, char** argv) { return joiner::run(argc, argv); }
