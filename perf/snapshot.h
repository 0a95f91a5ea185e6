// The snapshot: one sample of the performance data into the sample store.
#pragma once

// Rotates the sample store, queries the Memory, LogicalDisk and Process objects in one call
// and hands every counter to ExtractCounter. Every failure ends the program through
// FatalMessage.
void TakeSnapshot();
