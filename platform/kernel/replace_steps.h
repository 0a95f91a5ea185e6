// The steps of a file's replacement (CreateReplacementFileA, WriteFile,
// CommitReplacementFile), named so that a test can end the process at each, as a kill would.
#pragma once

namespace platform {

enum class ReplaceStep {
    Created,       // the new file exists, unnamed where the file system allows it
    Written,       // one WriteFile has written its bytes
    Flushed,       // the new file's contents are on the disk
    Linked,        // the new file has a temporary name beside the target (replacing a file)
    Named,         // the new file has the target's name
    FolderFlushed, // the folder's new entry is on the disk
};

// Null in the program; a test sets it to be called after each step.
extern void (*replaceStepHook)(ReplaceStep step);

// Set by a test to replace as on a file system without unnamed files.
extern bool replaceNamedOnly;

} // namespace platform
