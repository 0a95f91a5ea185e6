// Lets a death test reach the kit's "NEW fail" paths: after LimitMemory, an allocation of a
// gigabyte or more fails (returns null from nothrow new) in this process.
#pragma once

void LimitMemory();
