// Finds a module's compiled bundle and reads records out of it.
#include <cstring>

#include "platform/res/resource_codec.h"
#include "platform/res/resources.h"

// The program's own bundle, when tnrc compiled resources into it; null otherwise.
extern "C" const platform::ResourceBundle TintoraResources __attribute__((weak));

namespace platform {

namespace {

// Module 0 takes the symbol linked into the program, any other handle the one its module exports.
// The result is either null or a table whose magic matches and whose bytes are present, so callers
// test only for null.
const ResourceBundle* BundleOf(HMODULE module) {
    const ResourceBundle* bundle = nullptr;
    if (module == 0) {
        bundle = &TintoraResources;
    } else {
        void* symbol = nullptr;
        if (QueryProcAddress(module, 0, kResourceSymbol, &symbol) == NO_ERROR) {
            bundle = static_cast<const ResourceBundle*>(symbol);
        }
    }
    return bundle != nullptr && bundle->magic == kResourceBundleMagic && bundle->bytes != nullptr ? bundle
                                                                                                  : nullptr;
}

// The bytes found still belong to the module, so the loaders below copy or decode them before
// returning.
bool Locate(HMODULE module, ResourceType type, uint32_t id, const uint8_t** data, size_t* length) {
    const ResourceBundle* bundle = BundleOf(module);
    return bundle != nullptr && res::FindInBundle(reinterpret_cast<const uint8_t*>(bundle->bytes),
                                                  bundle->size, type, id, data, length);
}

// The type of Record picks the Decode overload, while the type argument picks the directory entry.
// Decoding goes into a local record, so *out changes only after everything has succeeded.
template <typename Record>
bool LoadRecord(HMODULE module, ResourceType type, uint32_t id, Record* out) {
    const uint8_t* data = nullptr;
    size_t length = 0;
    if (out == nullptr || !Locate(module, type, id, &data, &length)) return false;
    res::ByteReader reader(data, length);
    Record record;
    // The record carries its own id, which must agree with the directory entry that led to it.
    if (!res::Decode(reader, &record) || record.id != id) return false;
    *out = std::move(record);
    return true;
}

}  // namespace

int LoadStringResource(HMODULE module, uint32_t id, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const uint8_t* data = nullptr;
    size_t length = 0;
    // A missing string continues as an empty one, so the buffer still gets its terminator and the
    // result is 0.
    if (!Locate(module, ResourceType::String, id, &data, &length)) length = 0;
    // size is at least 1 here, so size - 1 cannot wrap. With size 5, an 8-byte text is cut to 4
    // bytes plus the terminator.
    if (length > size - 1) length = size - 1;
    if (length > 0) std::memcpy(buffer, data, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

bool LoadMenuTemplate(HMODULE module, uint32_t id, MenuTemplate* menu) {
    return LoadRecord(module, ResourceType::Menu, id, menu);
}

bool LoadAccelTable(HMODULE module, uint32_t id, AccelTable* table) {
    return LoadRecord(module, ResourceType::AccelTable, id, table);
}

bool LoadDialogTemplate(HMODULE module, uint32_t id, DialogTemplate* dialog) {
    return LoadRecord(module, ResourceType::Dialog, id, dialog);
}

bool LoadHelpTable(HMODULE module, uint32_t id, HelpTable* table) {
    return LoadRecord(module, ResourceType::HelpTable, id, table);
}

bool LoadHelpSubtable(HMODULE module, uint32_t id, HelpSubtable* table) {
    return LoadRecord(module, ResourceType::HelpSubtable, id, table);
}

bool LoadPointerResource(HMODULE module, uint32_t id, PointerResource* pointer) {
    return LoadRecord(module, ResourceType::Pointer, id, pointer);
}

// Icons share the pointer's record form and differ only in resource type, so an icon and a pointer
// may have the same id.
bool LoadIconResource(HMODULE module, uint32_t id, PointerResource* icon) {
    return LoadRecord(module, ResourceType::Icon, id, icon);
}

bool LoadBitmapResource(HMODULE module, uint32_t id, BitmapResource* bitmap) {
    return LoadRecord(module, ResourceType::Bitmap, id, bitmap);
}

// Reads just the directory and decodes no record, so a listed resource can still fail to load.
std::vector<ResourceKey> QueryResourceIds(HMODULE module) {
    const ResourceBundle* bundle = BundleOf(module);
    if (bundle == nullptr) return {};
    return res::ListBundle(reinterpret_cast<const uint8_t*>(bundle->bytes), bundle->size);
}

}  // namespace platform
