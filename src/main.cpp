/*
 * Passes the command line to run(), which does not return.
 */
#include "lib/run.hpp"

int main(int argc, char** argv) { kiv::lib::run(argc, argv); }
