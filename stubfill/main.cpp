/*
 * Starts stubfill::run, which leaves through exit, so code after the call would not execute.
 */
#include "stubfill.h"

int main(int argc, char** argv) { return stubfill::run(argc, argv); }
