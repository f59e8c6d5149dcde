// The headless backend: the desktop lives only in memory, input comes from InjectInput.
#include "platform/display/backend.h"

namespace platform::display {
namespace {

class HeadlessBackend final : public Backend {
  public:
    const char* Kind() const override { return "headless"; }
    bool Open(Surface&) override { return true; }
    void Close() override {}
    // Nothing is shown; the surface itself is the result.
    void ScreenChanged(const RECTL&) override {}
    void PointerShapeChanged(const PointerImage&) override {}
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform::display
