#include "reports/process_pairing.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

bool SameProcess(const ProcessSample& a, const ProcessSample& b) {
    return a.processId == b.processId && a.elapsedTime == b.elapsedTime;
}

// Values that == finds equal hash alike: -0.0 as 0.0.
uint64_t Bits(double value) {
    if (value == 0.0) value = 0.0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every bit of the input moves the low bits that pick a slot (the mixer of splitmix64): the
// low bits of a small whole number's double are all 0.
uint64_t Mix(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

uint64_t Hash(const ProcessSample& p) {
    return Mix(Mix(Bits(p.processId)) ^ Bits(p.elapsedTime));
}

// A record that equals nothing, not even itself (a NaN key), is never found.
bool Findable(const ProcessSample& p) {
    return !std::isnan(p.processId) && !std::isnan(p.elapsedTime);
}

} // namespace

void ProcessPairing::Index(const ProcessSample* prev, int32_t prevCount) {
    prev_ = prev;
    const uint64_t count = prevCount > 0 ? uint64_t(prevCount) : 0;
    // At most half full, so that a probe meets an empty slot soon.
    const uint64_t size = std::bit_ceil(count * 2 + 2);
    slots_.assign(size, -1);
    next_.assign(count, -1);
    mask_ = size - 1;
    // From the last record back, each put before the records of its key met so far: a key's
    // slot ends holding its first record, and its chain runs in store order.
    for (int32_t i = prevCount - 1; i >= 0; --i) {
        if (!Findable(prev[i])) continue;
        uint64_t slot = Hash(prev[i]) & mask_;
        while (slots_[slot] >= 0 && !SameProcess(prev[slots_[slot]], prev[i]))
            slot = (slot + 1) & mask_;
        next_[i] = slots_[slot];
        slots_[slot] = i;
    }
}

const ProcessSample* ProcessPairing::Find(const ProcessSample& cur) const {
    if (slots_.empty() || !Findable(cur)) return nullptr;
    uint64_t slot = Hash(cur) & mask_;
    while (slots_[slot] >= 0 && !SameProcess(prev_[slots_[slot]], cur))
        slot = (slot + 1) & mask_;
    const int32_t first = slots_[slot];
    if (first < 0) return nullptr;
    for (int32_t i = first; i >= 0; i = next_[i])
        if (std::memcmp(prev_[i].processName, cur.processName, sizeof cur.processName) == 0)
            return &prev_[i];
    return &prev_[first];
}
