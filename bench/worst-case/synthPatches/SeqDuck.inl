// Worst-case sound for the benchmark: notes that never end within a run, a
// filter envelope that moves on every frame, the detuned second saw on.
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
0.4f,
0.2f,
0.6f,
1.0f,
0.0f,
0.9f,
0.5f,
0.7f,
0.0f,
1.0f,
0.1f,
0.5f,
1000.0f,
2.0f,
1.0f,
0.5f,
};
