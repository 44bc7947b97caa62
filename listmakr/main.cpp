/*
 * Hands both command-line arguments to listmakr::run and returns its result as exit status.
 */
#include "listmakr_main.h"

int main(int argc, char** argv) { return listmakr::run(argc, argv); }
