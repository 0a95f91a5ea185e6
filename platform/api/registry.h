// The registry interface: the English counter name table and the performance data.
#pragma once

#include "base.h"
#include "kernel.h"

#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002)
#define HKEY_PERFORMANCE_DATA ((HKEY)(uintptr_t)0x80000004)

#define KEY_QUERY_VALUE 0x0001
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019

#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

typedef DWORD REGSAM;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegCloseKey(HKEY key);

// The performance data block, in its published layout: a PERF_DATA_BLOCK, then per object a
// PERF_OBJECT_TYPE, its PERF_COUNTER_DEFINITIONs, and either one PERF_COUNTER_BLOCK or, per
// instance, a PERF_INSTANCE_DEFINITION (with its UTF-16 name) and that instance's counter block.
// Every length and offset is in bytes from the start of the structure that holds it.
typedef struct _PERF_DATA_BLOCK {
    WCHAR Signature[4]; // "PERF"
    DWORD LittleEndian;
    DWORD Version;
    DWORD Revision;
    DWORD TotalByteLength;
    DWORD HeaderLength; // to the first object
    DWORD NumObjectTypes;
    LONG DefaultObject;
    SYSTEMTIME SystemTime; // UTC
    LARGE_INTEGER PerfTime;
    LARGE_INTEGER PerfFreq;
    LARGE_INTEGER PerfTime100nSec;
    DWORD SystemNameLength;
    DWORD SystemNameOffset;
} PERF_DATA_BLOCK, *PPERF_DATA_BLOCK;

typedef struct _PERF_OBJECT_TYPE {
    DWORD TotalByteLength;  // to the next object
    DWORD DefinitionLength; // to the first instance, or to the counter block
    DWORD HeaderLength;     // to the first counter definition
    DWORD ObjectNameTitleIndex;
    DWORD ObjectNameTitle; // a pointer on 32-bit systems; unused in data
    DWORD ObjectHelpTitleIndex;
    DWORD ObjectHelpTitle;
    DWORD DetailLevel;
    DWORD NumCounters;
    LONG DefaultCounter;
    LONG NumInstances; // PERF_NO_INSTANCES for an object with one counter block
    DWORD CodePage;    // 0: instance names are UTF-16
    LARGE_INTEGER PerfTime;
    LARGE_INTEGER PerfFreq;
} PERF_OBJECT_TYPE, *PPERF_OBJECT_TYPE;

typedef struct _PERF_COUNTER_DEFINITION {
    DWORD ByteLength; // to the next definition
    DWORD CounterNameTitleIndex;
    DWORD CounterNameTitle;
    DWORD CounterHelpTitleIndex;
    DWORD CounterHelpTitle;
    LONG DefaultScale;
    DWORD DetailLevel;
    DWORD CounterType;
    DWORD CounterSize;
    DWORD CounterOffset; // from the start of the counter block
} PERF_COUNTER_DEFINITION, *PPERF_COUNTER_DEFINITION;

typedef struct _PERF_INSTANCE_DEFINITION {
    DWORD ByteLength; // to the instance's counter block
    DWORD ParentObjectTitleIndex;
    DWORD ParentObjectInstance;
    LONG UniqueID;
    DWORD NameOffset; // to the NUL-terminated UTF-16 name
    DWORD NameLength; // in bytes, the NUL included
} PERF_INSTANCE_DEFINITION, *PPERF_INSTANCE_DEFINITION;

typedef struct _PERF_COUNTER_BLOCK {
    DWORD ByteLength; // the values follow within this length
} PERF_COUNTER_BLOCK, *PPERF_COUNTER_BLOCK;

#define PERF_NO_INSTANCES (-1)
#define PERF_NO_UNIQUE_ID (-1)
#define PERF_DETAIL_NOVICE 100

// Counter type bits: size, type, subtype, timer base, calculation and display.
#define PERF_SIZE_DWORD 0x00000000
#define PERF_SIZE_LARGE 0x00000100
#define PERF_SIZE_ZERO 0x00000200
#define PERF_SIZE_VARIABLE_LEN 0x00000300
#define PERF_TYPE_NUMBER 0x00000000
#define PERF_TYPE_COUNTER 0x00000400
#define PERF_TYPE_TEXT 0x00000800
#define PERF_TYPE_ZERO 0x00000C00
#define PERF_NUMBER_HEX 0x00000000
#define PERF_NUMBER_DECIMAL 0x00010000
#define PERF_NUMBER_DEC_1000 0x00020000
#define PERF_COUNTER_VALUE 0x00000000
#define PERF_COUNTER_RATE 0x00010000
#define PERF_COUNTER_FRACTION 0x00020000
#define PERF_COUNTER_BASE 0x00030000
#define PERF_COUNTER_ELAPSED 0x00040000
#define PERF_COUNTER_QUEUELEN 0x00050000
#define PERF_COUNTER_HISTOGRAM 0x00060000
#define PERF_COUNTER_PRECISION 0x00070000
#define PERF_TIMER_TICK 0x00000000
#define PERF_TIMER_100NS 0x00100000
#define PERF_OBJECT_TIMER 0x00200000
#define PERF_DELTA_COUNTER 0x00400000
#define PERF_DELTA_BASE 0x00800000
#define PERF_INVERSE_COUNTER 0x01000000
#define PERF_MULTI_COUNTER 0x02000000
#define PERF_DISPLAY_NO_SUFFIX 0x00000000
#define PERF_DISPLAY_PER_SEC 0x10000000
#define PERF_DISPLAY_PERCENT 0x20000000
#define PERF_DISPLAY_SECONDS 0x30000000
#define PERF_DISPLAY_NOSHOW 0x40000000

// The counter types built from those bits.
#define PERF_COUNTER_COUNTER 0x10410400        // 4-byte count, shown per second
#define PERF_COUNTER_BULK_COUNT 0x10410500     // 8-byte count, shown per second
#define PERF_COUNTER_RAWCOUNT 0x00010000       // 4-byte level
#define PERF_COUNTER_LARGE_RAWCOUNT 0x00010100 // 8-byte level
#define PERF_COUNTER_TIMER 0x20410500          // 8-byte ticks of the system timer
#define PERF_100NSEC_TIMER 0x20510500          // 8-byte time in 100 ns units
#define PERF_ELAPSED_TIME 0x30240500           // 8-byte start time in ticks of the object's timer

static_assert(sizeof(PERF_DATA_BLOCK) == 88 && offsetof(PERF_DATA_BLOCK, PerfTime) == 56);
static_assert(sizeof(PERF_OBJECT_TYPE) == 64 && offsetof(PERF_OBJECT_TYPE, PerfFreq) == 56);
static_assert(sizeof(PERF_COUNTER_DEFINITION) == 40);
static_assert(sizeof(PERF_INSTANCE_DEFINITION) == 24);
