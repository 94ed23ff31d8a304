/*
 * Hands the command-line arguments to vortel::RunProgram and returns its result as the exit
 * status.
 */
#include "app/program.h"

int main(int argc, char** argv) { return vortel::RunProgram(argc, argv); }
