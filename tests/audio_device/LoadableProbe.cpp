// A library for the tests to load and unload.
extern "C" int tindlebayLoadableProbe() { return 7; }
