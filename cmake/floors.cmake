# The floors of the source tree, lowest first. A file may include headers from its own floor
# and the floors below it, never from one above. Each floor lists folders (or single files);
# a file belongs to the longest entry its path starts with. Tests and benchmarks stand on top
# of every floor.
set(QUORVAN_FLOORS
  "platform/api platform/platform.h platform/driver.h" # the calls and the driver contract
  "platform/common"                                    # text routines the layer and drivers share
  "platform/kernel"
  "platform/registry"
  "platform/drivers"
  "platform/window"
  "platform/entry platform/testing"
  "kit"
  "perf"
  "reports"
  "app logsrv exporter")
