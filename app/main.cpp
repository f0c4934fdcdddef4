// The program's entry. The command line is not read.
#include "app/Startup.h"

int main() { return RunProgram(); }
