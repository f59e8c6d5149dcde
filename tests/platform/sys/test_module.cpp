// A small module for the loader tests: two procedures reachable by name and by ordinal.

#include "platform/sys/sys.h"

extern "C" {

int TestModuleAnswer() {
    return 42;
}
int TestModuleTwice(int value) {
    return 2 * value;
}

extern const platform::ModuleOrdinal ModuleOrdinalTable[] = {
    {1, "TestModuleAnswer"},
    {7, "TestModuleTwice"},
    {9, "TestModuleMissing"},
    {0, nullptr},
};
}
