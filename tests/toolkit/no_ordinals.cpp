// A library that is no toolkit at all: it has no ordinal table.
extern "C" __attribute__((visibility("default"))) int not_a_toolkit() { return 0; }
