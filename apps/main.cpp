/*
 * Passes the command line on and returns the exit status.
 */
#include "apps/cli.h"

int main(int argc, char** argv) { return zarn::app::main(argc, argv); }
