/*
 * Passes the command line to halver::run, whose result becomes the exit status.
 */
#include "halver.h"

int main(int argc, char** argv) { return halver::run(argc, argv); }
