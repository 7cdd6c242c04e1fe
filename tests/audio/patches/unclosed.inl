// Test patch for the synth voice: 16 values in parameter order.
// Lines 1 to 22 are free text; the reader skips them.
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
const int parameterCount = 16;

const float values[] = {
0.75f,
0.3f,
0.2f,
