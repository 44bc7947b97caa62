/*
 * Passes the command line to noteload::run, which ends the process through exit.
 */
#include "noteload.h"

int main(int argc, char** argv) { return noteload::run(argc, argv); }
