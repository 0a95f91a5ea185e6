#include "platform/drivers/display_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

namespace platform {
namespace {

// Stands for a display whose module cannot be loaded: it never starts, and says why.
class MissingDriver final : public Driver {
  public:
    MissingDriver(const char* name, std::string why) : name_(name), why_(std::move(why)) {}
    const char* name() const override { return name_; }
    bool start(EventSink&) override { return false; }
    std::string failure() const override { return why_; }
    void stop() override {}
    SystemMetrics systemMetrics() const override { return {}; }
    std::unique_ptr<Surface> createSurface() override { return nullptr; }
    std::shared_ptr<Font> openFont(const FontRequest&) override { return nullptr; }
    std::vector<FaceInfo> faces() const override { return {}; }

  private:
    const char* name_;
    std::string why_;
};

// The folder that holds the program's folder: the prefix it was installed under.
std::string ProgramPrefix() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string prefix(path, length > 0 ? static_cast<size_t>(length) : 0);
    // Less the program's name, then its folder (bin, or app in the build).
    for (int up = 0; up < 2; ++up)
        prefix.resize(std::min(prefix.size(), prefix.rfind('/')));
    return prefix;
}

} // namespace

std::unique_ptr<Driver> loadDisplayModule(const char* name) {
    const std::string file = std::string("/quorvan-") + name + ".so";
    // Never closed: the driver's code has to stay until the program ends.
    void* module = dlopen((ProgramPrefix() + "/lib/quorvan" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    // A program of the build that is not the one installed (a test's) has the build's.
    if (!module) module = dlopen((QUORVAN_BUILT_MODULES + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::make_unique<MissingDriver>(name, dlerror());
    const auto entry = reinterpret_cast<decltype(&quorvanCreateDisplayDriver)>(
        dlsym(module, "quorvanCreateDisplayDriver"));
    if (!entry) return std::make_unique<MissingDriver>(name, dlerror());
    return std::unique_ptr<Driver>(entry());
}

} // namespace platform
