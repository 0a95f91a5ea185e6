// Live data blocks queried through the registry and read back, every structure checked to
// sit where the published layout puts it.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

template <typename Record> Record Read(const std::vector<BYTE>& block, size_t offset) {
    Record record;
    std::memcpy(&record, block.data() + offset, sizeof record);
    return record;
}

// The block for a value name, through the retries a small buffer needs.
std::vector<BYTE> Query(const char* valueName);

// One object of a block: instance names with their values, keyed by counter title.
struct ObjectValues {
    DWORD title = 0;
    LONG numInstances = 0;
    std::map<DWORD, DWORD> counterTypes;
    std::vector<std::pair<std::u16string, std::map<DWORD, LONGLONG>>> instances;
};

// The objects of a block, each structure's place and length checked as it is read.
std::vector<ObjectValues> CheckedObjects(const std::vector<BYTE>& block);

// The values of the process with this pid, or null.
const std::map<DWORD, LONGLONG>* Find(const ObjectValues& processes, LONGLONG pid);
