/*
 * Hands the command line to run and returns its exit status.
 */
#include "krvindex.h"

int main(int argc, char** argv) { return krvindex::run(argc, argv); }
