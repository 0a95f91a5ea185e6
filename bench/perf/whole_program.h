// The whole program's CPU per sample: Quorvan on the text display, sampling every 0.1 s.
#pragma once

// The CPU milliseconds per sample of the program at path over the given count of samples
// (a frame a sample), read from its CPU clock once its first frames are out, so that starting
// costs nothing; the environment (QUORVAN_SOURCE) is passed on. Negative when it fails.
double WholeProgramMsPerSample(const char* program, int samples);
