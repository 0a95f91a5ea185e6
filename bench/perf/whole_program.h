// The whole program's CPU per sample: Quorvan on the text display, sampling every 0.1 s.
#pragma once

// The CPU milliseconds per sample of the program at path, from two runs that differ only in
// the frames they show (a frame a sample), so that starting and ending cancel out; the
// environment (QUORVAN_SOURCE) is passed on. Negative when a run fails.
double WholeProgramMsPerSample(const char* program, int fewFrames, int moreFrames);
