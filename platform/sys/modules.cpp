// Modules: shared objects loaded by path or name, with procedures by name or by ordinal.

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Loads shared objects with dlopen and hands out integer handles for them, kept in one
// process-wide table. LoadModule records the library with its path and optional ordinal table,
// QueryProcAddress resolves procedures through that entry, and FreeModule removes it. One lock
// guards the table and the handle counter, but dlopen and dlclose run outside it, since a module's
// own constructors and destructors may call back in here.
struct LoadedModule {
    void* library;
    std::string path;
    const ModuleOrdinal* ordinals;
};

class ModuleTable {
  public:
    std::mutex lock;  // held around dlsym so that a concurrent FreeModule cannot close the library
    std::unordered_map<HMODULE, LoadedModule> modules;
    // Handles only count up from 1, so 0 never names a module and a freed handle is simply not
    // found.
    HMODULE nextHandle = 1;
};

ModuleTable& Modules() {
    static ModuleTable& table = *new ModuleTable;
    return table;
}

// RTLD_NOW makes a library with an unresolved symbol fail here rather than at a later call;
// RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
void* OpenLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// NAME.so, name.so and libNAME.so in the program folder, then on the system search path.
void* OpenByName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string files[] = {name + ".so", lower + ".so", "lib" + name + ".so"};
    // The empty second folder leaves a bare file name without a slash, which makes dlopen use the
    // system search path.
    for (const std::string& folder : {QueryProgramDirectory(), std::string()}) {
        for (const std::string& file : files) {
            if (void* library = OpenLibrary(folder + file)) return library;
        }
    }
    return nullptr;
}

void* OpenModule(const char* nameOrPath) {
    const bool isPath = std::strpbrk(nameOrPath, "/\\") != nullptr;
    return isPath ? OpenLibrary(NativePath(nameOrPath)) : OpenByName(nameOrPath);
}

std::string LibraryPath(void* library) {
    link_map* map = nullptr;
    return dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name ? map->l_name : "";
}

// Cuts the name to fit and always terminates it: an 8-byte buffer gets "LONGMOD" from
// "LONGMODULE".
void StoreFailName(const char* name, char* failName, size_t failNameBytes) {
    if (!failName || failNameBytes == 0) return;
    const size_t length = std::min(std::strlen(name), failNameBytes - 1);
    std::memcpy(failName, name, length);
    failName[length] = '\0';
}

// Ordinal 0 ends the table, so it can never be looked up itself.
const char* OrdinalName(const ModuleOrdinal* table, uint32_t ordinal) {
    if (!table || ordinal == 0) return nullptr;
    for (; table->ordinal != 0; ++table) {
        if (table->ordinal == ordinal) return table->name;
    }
    return nullptr;
}

}  // namespace

int LoadModule(const char* nameOrPath, char* failName, size_t failNameBytes, HMODULE* module) {
    if (!nameOrPath || !module) return ERROR_INVALID_PARAMETER;
    *module = 0;
    void* library = OpenModule(nameOrPath);
    if (!library) {
        StoreFailName(nameOrPath, failName, failNameBytes);
        return ERROR_MOD_NOT_FOUND;
    }
    // The export is optional, and null just means no ordinals. The table lies inside the library,
    // so the pointer is good only while the library stays loaded.
    const auto* ordinals = static_cast<const ModuleOrdinal*>(dlsym(library, "ModuleOrdinalTable"));
    std::lock_guard guard(Modules().lock);
    *module = Modules().nextHandle++;
    Modules().modules.emplace(*module, LoadedModule{library, LibraryPath(library), ordinals});
    return NO_ERROR;
}

int QueryProcAddress(HMODULE module, uint32_t ordinal, const char* name, void** procedure) {
    if (!procedure) return ERROR_INVALID_PARAMETER;
    *procedure = nullptr;
    std::lock_guard guard(Modules().lock);
    auto it = Modules().modules.find(module);
    if (it == Modules().modules.end()) return ERROR_INVALID_HANDLE;
    if (!name) {
        name = OrdinalName(it->second.ordinals, ordinal);
        if (!name) return ERROR_INVALID_ORDINAL;
    }
    *procedure = dlsym(it->second.library, name);
    return *procedure ? NO_ERROR : ERROR_PROC_NOT_FOUND;
}

int FreeModule(HMODULE module) {
    void* library;
    {
        std::lock_guard guard(Modules().lock);
        auto it = Modules().modules.find(module);
        if (it == Modules().modules.end()) return ERROR_INVALID_HANDLE;
        library = it->second.library;
        // Erasing under the lock lets just one caller close this load; a second FreeModule with
        // the same handle gets ERROR_INVALID_HANDLE.
        Modules().modules.erase(it);
    }
    // Outside the lock: the module's destructors may load or free modules themselves.
    dlclose(library);
    return NO_ERROR;
}

std::string QueryModulePath(HMODULE module) {
    std::lock_guard guard(Modules().lock);
    auto it = Modules().modules.find(module);
    return it == Modules().modules.end() ? std::string() : it->second.path;
}

}  // namespace platform
