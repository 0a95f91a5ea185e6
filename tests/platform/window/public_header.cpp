// Built with -Wredundant-decls: the public header declares each operation once, so that no
// second declaration with its own comment can drift from the first.
#include "platform/platform.h"
