// Profile handles, the files they share, and the calls on them.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/prf/file_io.h"
#include "platform/prf/prf.h"
#include "platform/prf/profile_contents.h"
#include "platform/sys/sys.h"

namespace platform {

namespace {

using prf::ProfileContents;

// The largest profile file: writes that would pass it are refused, and a larger file (which this
// layer never writes) is read only this far, the rest counting as damage.
constexpr size_t kMaxProfileBytes = 256 * 1024 * 1024;

struct ProfileFile {
    std::string path;
    std::mutex mutex;  // guards everything below and the file on disk
    ProfileContents contents;
    int holds = 0;             // writes are held while above 0
    bool heldChanges = false;  // contents differ from the file
    ProfileContents written;   // what the file holds, while there are held changes
};

struct OpenHandle {
    std::shared_ptr<ProfileFile> file;
    int holds = 0;  // the holds taken through this handle
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::weak_ptr<ProfileFile>> files;  // by absolute path
    std::unordered_map<HINI, OpenHandle> handles;
    HINI next = 1;
    std::string userProfilePath;
};

// Never destroyed, so that threads still running at exit find it intact.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

std::string AbsolutePath(const char* path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(NativePath(path), error);
    return error ? std::string() : absolute.lexically_normal().string();
}

std::string UserProfilePathLocked(const Registry& registry) {
    return registry.userProfilePath.empty() ? QueryProgramDirectory() + "USER.INI" : registry.userProfilePath;
}

// The shared state of the file at path, loaded when no handle has it open. Registry locked.
std::shared_ptr<ProfileFile> AttachLocked(Registry& registry, const std::string& path) {
    if (auto open = registry.files[path].lock()) return open;
    std::vector<uint8_t> bytes;
    if (prf::ReadFileBytes(path, kMaxProfileBytes, &bytes) == prf::ReadResult::Unreadable) {
        registry.files.erase(path);
        return nullptr;
    }
    auto file = std::make_shared<ProfileFile>();
    file->path = path;
    file->contents = prf::ParseProfile(bytes.data(), bytes.size());
    registry.files[path] = file;
    return file;
}

std::shared_ptr<ProfileFile> Resolve(HINI ini) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (ini == HINI_USERPROFILE) {
        const std::string path = AbsolutePath(UserProfilePathLocked(registry).c_str());
        return path.empty() ? nullptr : AttachLocked(registry, path);
    }
    auto it = registry.handles.find(ini);
    return it == registry.handles.end() ? nullptr : it->second.file;
}

bool ValidName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strlen(name) <= prf::kMaxNameBytes;
}

// Writes the contents to the file in one replacement. File locked.
bool WriteContents(const ProfileFile& file, const ProfileContents& contents) {
    const std::vector<uint8_t> bytes = prf::SerializeProfile(contents);
    return bytes.size() <= kMaxProfileBytes && prf::ReplaceFile(file.path, bytes);
}

// Applies change to a copy of the contents and makes it the profile's only when the file has
// been written, so memory and disk never disagree; while writes are held, to the contents alone.
bool Change(HINI ini, const std::function<bool(ProfileContents&)>& change) {
    std::shared_ptr<ProfileFile> file = Resolve(ini);
    if (!file) return false;
    std::lock_guard lock(file->mutex);
    if (file->holds > 0) {
        // The first held change keeps what the file holds, for a release that cannot write.
        if (!file->heldChanges) file->written = file->contents;
        if (!change(file->contents)) return false;
        file->heldChanges = true;
        return true;
    }
    ProfileContents changed = file->contents;
    if (!change(changed) || !WriteContents(*file, changed)) return false;
    file->contents = std::move(changed);
    return true;
}

// Counts a hold taken (+1) or given up (-1) through the handle; the file, or null for an unknown
// handle or one that holds nothing to give up.
std::shared_ptr<ProfileFile> CountHold(HINI ini, int step) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.handles.find(ini);
    if (it == registry.handles.end() || it->second.holds + step < 0) return nullptr;
    it->second.holds += step;
    return it->second.file;
}

void HoldFile(ProfileFile& file) {
    std::lock_guard lock(file.mutex);
    ++file.holds;
}

// The last release writes what was held; when that fails the contents go back to the file's.
bool ReleaseFile(ProfileFile& file) {
    std::lock_guard lock(file.mutex);
    if (--file.holds > 0) return true;
    const bool written = !file.heldChanges || WriteContents(file, file.contents);
    if (!written) file.contents = std::move(file.written);
    file.written = ProfileContents{};
    file.heldChanges = false;
    return written;
}

}  // namespace

void SetUserProfilePath(const std::string& path) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.userProfilePath = path;
}

std::string QueryUserProfilePath() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return UserProfilePathLocked(registry);
}

HINI OpenProfile(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    const std::string absolute = AbsolutePath(path);
    if (absolute.empty()) return 0;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::shared_ptr<ProfileFile> file = AttachLocked(registry, absolute);
    if (!file) return 0;
    const HINI ini = registry.next++;
    registry.handles.emplace(ini, OpenHandle{std::move(file), 0});
    return ini;
}

bool CloseProfile(HINI ini) {
    if (ini == HINI_USERPROFILE) return true;
    Registry& registry = TheRegistry();
    OpenHandle closed;
    {
        std::lock_guard lock(registry.mutex);
        auto it = registry.handles.find(ini);
        if (it == registry.handles.end()) return false;
        closed = std::move(it->second);
        registry.handles.erase(it);
    }
    bool written = true;
    for (; closed.holds > 0; --closed.holds) written = ReleaseFile(*closed.file) && written;
    const std::string path = closed.file->path;
    closed.file.reset();
    std::lock_guard lock(registry.mutex);
    if (registry.files[path].expired()) registry.files.erase(path);
    return written;
}

bool HoldProfileWrites(HINI ini) {
    std::shared_ptr<ProfileFile> file = CountHold(ini, +1);
    if (!file) return false;
    HoldFile(*file);
    return true;
}

bool ReleaseProfileWrites(HINI ini) {
    std::shared_ptr<ProfileFile> file = CountHold(ini, -1);
    return file && ReleaseFile(*file);
}

bool WriteProfileData(HINI ini, const char* app, const char* key, const void* data, uint32_t length) {
    if (!ValidName(app) || !ValidName(key) || (data == nullptr && length > 0)) return false;
    return Change(ini, [&](ProfileContents& contents) {
        contents.Set(app, key, static_cast<const uint8_t*>(data), length);
        return true;
    });
}

bool QueryProfileData(HINI ini, const char* app, const char* key, void* buffer, uint32_t* length) {
    if (length == nullptr) return false;
    const uint32_t room = buffer == nullptr ? 0 : *length;
    *length = 0;
    if (!ValidName(app) || !ValidName(key)) return false;
    std::shared_ptr<ProfileFile> file = Resolve(ini);
    if (!file) return false;
    std::lock_guard lock(file->mutex);
    const prf::ProfileEntry* entry = file->contents.Find(app, key);
    if (entry == nullptr) return false;
    const size_t copied = entry->value.size() < room ? entry->value.size() : room;
    if (copied > 0) std::memcpy(buffer, entry->value.data(), copied);
    *length = static_cast<uint32_t>(copied);
    return true;
}

bool QueryProfileSize(HINI ini, const char* app, const char* key, uint32_t* size) {
    if (size == nullptr) return false;
    *size = 0;
    if (!ValidName(app) || !ValidName(key)) return false;
    std::shared_ptr<ProfileFile> file = Resolve(ini);
    if (!file) return false;
    std::lock_guard lock(file->mutex);
    const prf::ProfileEntry* entry = file->contents.Find(app, key);
    if (entry == nullptr) return false;
    *size = static_cast<uint32_t>(entry->value.size());
    return true;
}

bool DeleteProfileKey(HINI ini, const char* app, const char* key) {
    if (!ValidName(app) || !ValidName(key)) return false;
    return Change(ini, [&](ProfileContents& contents) { return contents.EraseKey(app, key); });
}

bool DeleteProfileApplication(HINI ini, const char* app) {
    if (!ValidName(app)) return false;
    return Change(ini, [&](ProfileContents& contents) { return contents.EraseApp(app); });
}

bool QueryProfileApplications(HINI ini, std::vector<std::string>* apps) {
    std::shared_ptr<ProfileFile> file = Resolve(ini);
    if (!file || apps == nullptr) return false;
    std::lock_guard lock(file->mutex);
    *apps = file->contents.Apps();
    return true;
}

bool QueryProfileKeys(HINI ini, const char* app, std::vector<std::string>* keys) {
    std::shared_ptr<ProfileFile> file = Resolve(ini);
    if (!file || keys == nullptr || app == nullptr) return false;
    std::lock_guard lock(file->mutex);
    *keys = file->contents.Keys(app);
    return true;
}

}  // namespace platform
