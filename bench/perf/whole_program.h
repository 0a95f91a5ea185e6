// The whole program's CPU per sample: Quorvan on the text display, sampling every 0.1 s.
#pragma once

struct WholeProgramRun {
    double msPerSample = -1; // negative when the run failed
    long peakKb = -1;        // the program's own peak resident set (VmHWM), at its last frame
};

// The CPU milliseconds per sample of the program at path over the given count of samples
// (a frame a sample), read from its CPU clock once its first frames are out, so that starting
// costs nothing, and its peak memory; the environment (QUORVAN_SOURCE) is passed on. The peak
// is the program's alone: a process it starts and waits for (the BPF loader) has its own.
WholeProgramRun RunWholeProgram(const char* program, int samples);
