#pragma once

/// Which vector unit the engine's inner loops (filters, envelopes, saturation) use.
/// Every path rounds exactly as the others: the samples never depend on the choice,
/// only the speed does.
///
/// The widest path the processor runs is chosen while the program loads. The
/// environment variable TINDLEBAY_VECTOR (sse2, avx2 or avx512) asks for a narrower
/// one, for comparing paths; a path the processor lacks, or an unknown name, is
/// ignored. Outside x86-64 there is one path, baseline (WebAssembly SIMD, when built
/// for it, is part of that build's baseline).
enum class VectorPath { baseline, avx2, avx512 };

/// The path in use. Any thread; a plain read.
VectorPath vectorPath();

/// Whether this processor can run path.
bool vectorPathSupported(VectorPath path);

/// Switches to path when the processor runs it (false and no change otherwise). For
/// tests and benchmarks: main thread, while no engine renders.
bool setVectorPath(VectorPath path);

/// "sse2" (the baseline, whatever the processor), "avx2" or "avx512".
const char* vectorPathName(VectorPath path);
