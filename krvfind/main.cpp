/*
 * Hands the command line to run() and exits with its status.
 */
#include "krvfind.h"

int main(int argc, char** argv) { return krvfind::run(argc, argv); }
