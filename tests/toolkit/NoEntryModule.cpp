// A loadable module without the register entry points.
extern "C" __attribute__((visibility("default"))) int NothingToRegister() { return 7; }
