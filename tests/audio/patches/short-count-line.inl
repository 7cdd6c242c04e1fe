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
count = 16;

const float values[] = {
0.75f,
0.3f,
0.2f,
1.0f,
0.6f,
0.1f,
0.4f,
-0.5f,
0.51f,
0.5f,
0.05f,
0.9f,
0.25f,
2.5f,
0.5f,
0.125f,
};
// after the closing line: 9.0f,
