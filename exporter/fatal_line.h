// The exporter's end for what the snapshot cannot recover from: one line on standard error
// (the journal, under systemd) and status 1. The exporter has no window to show a box in.
#pragma once

// The fatal ending main sets at start (SetFatalEnding).
[[noreturn]] void FatalLine(const char* text);
