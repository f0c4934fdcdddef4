// The program's entry. The command line is not read.
#include "program/Startup.h"

int main() { return RunProgram(); }
