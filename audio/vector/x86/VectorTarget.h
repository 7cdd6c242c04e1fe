#pragma once

/// x86-64: the inner loops are built twice, for plain x86-64 and, marked with this
/// attribute, for AVX2; cpuHasAvx2() picks one at run time.
#define AVX2_BUILD __attribute__((target("avx2")))

/// Whether this processor runs the AVX2 builds (asked once, while the program loads).
/// Any thread.
bool cpuHasAvx2();

/// Called at the end of an AVX2 build: clears the registers' upper halves, which
/// would otherwise slow the plain SSE code that follows.
AVX2_BUILD inline void leaveAvx() { __builtin_ia32_vzeroupper(); }
