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
0.0f,
0.5f,
0.0f,
0.0f,
0.0f,
0.25f,
0.5f,
0.01f,
0.0f,
0.0f,
0.25f,
0.5f,
0.5f,
1.0f,
1.0f,
0.0f,
};
// after the closing line: 9.0f,
