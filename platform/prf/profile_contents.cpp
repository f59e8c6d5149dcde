/*
 * Keeps one profile as a vector of entries plus a hash index from (app, key) to a position in that
 * vector, and converts the whole to and from a flat byte form. Lookups and writes go through the
 * index; the erase calls work on the vector and then rebuild the index. Parsing feeds its records
 * through Set, so pairs stay unique in loaded data too, and serializing walks the vector, which
 * keeps the entry order over a round trip.
 */
#include "platform/prf/profile_contents.h"

#include <cstring>
#include <unordered_set>

namespace platform::prf {

namespace {

// Names may hold any bytes, so the application's length keeps the pair unambiguous.
std::string IndexKey(std::string_view app, std::string_view key) {
    // Without the length, "ab" with "c" and "a" with "bc" would both give "abc"; here they become
    // "2:abc" and "1:abc".
    std::string k = std::to_string(app.size());
    k += ':';
    k += app;
    k += key;
    return k;
}

// Starts at the highest byte, so the bytes 34 12 give 0x12 and then 0x1234, whatever the host's
// byte order. At most 4 bytes fit the result.
uint32_t ReadLittle(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void AppendLittle(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendBytes(std::vector<uint8_t>* out, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + length);
}

constexpr size_t kHeaderBytes = sizeof(kProfileMagic) + 4;
constexpr size_t kRecordHeaderBytes = 2 + 2 + 4;

}  // namespace

const ProfileEntry* ProfileContents::Find(std::string_view app, std::string_view key) const {
    auto it = index_.find(IndexKey(app, key));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void ProfileContents::Set(std::string_view app, std::string_view key, const uint8_t* data, size_t length) {
    // For a new pair this records the current size, which is the slot the push_back below fills;
    // for a known pair try_emplace leaves the old position alone.
    auto [it, added] = index_.try_emplace(IndexKey(app, key), entries_.size());
    if (added) entries_.push_back(ProfileEntry{std::string(app), std::string(key), {}});
    entries_[it->second].value.assign(data, data + length);
}

bool ProfileContents::EraseKey(std::string_view app, std::string_view key) {
    if (std::erase_if(entries_, [&](const ProfileEntry& e) { return e.app == app && e.key == key; }) == 0) {
        return false;
    }
    // Erasing closes the gap: with A, B, C stored, removing A moves B from 1 to 0, so the old
    // positions no longer hold.
    Reindex();
    return true;
}

bool ProfileContents::EraseApp(std::string_view app) {
    if (std::erase_if(entries_, [&](const ProfileEntry& e) { return e.app == app; }) == 0) return false;
    Reindex();
    return true;
}

void ProfileContents::Reindex() {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(IndexKey(entries_[i].app, entries_[i].key), i);
}

std::vector<std::string> ProfileContents::Apps() const {
    std::vector<std::string> apps;
    // The views point into the strings of entries_, which must not change while the loop runs.
    std::unordered_set<std::string_view> seen;
    for (const ProfileEntry& e : entries_) {
        if (seen.insert(e.app).second) apps.push_back(e.app);
    }
    return apps;
}

std::vector<std::string> ProfileContents::Keys(std::string_view app) const {
    std::vector<std::string> keys;
    for (const ProfileEntry& e : entries_) {
        if (e.app == app) keys.push_back(e.key);
    }
    return keys;
}

ProfileContents ParseProfile(const uint8_t* bytes, size_t size) {
    ProfileContents contents;
    if (size < kHeaderBytes || std::memcmp(bytes, kProfileMagic, sizeof(kProfileMagic)) != 0 ||
        ReadLittle(bytes + sizeof(kProfileMagic), 4) != kProfileVersion) {
        return contents;
    }
    size_t at = kHeaderBytes;
    // at never passes size, so the subtraction cannot wrap. Fewer than 8 bytes left over are
    // ignored.
    while (size - at >= kRecordHeaderBytes) {
        const size_t appLength = ReadLittle(bytes + at, 2);
        const size_t keyLength = ReadLittle(bytes + at + 2, 2);
        const size_t valueLength = ReadLittle(bytes + at + 4, 4);
        at += kRecordHeaderBytes;
        // The lengths are compared with what is left rather than added to at, so a huge
        // valueLength cannot wrap around. The second subtraction relies on the first test having
        // passed.
        if (appLength == 0 || keyLength == 0 || size - at < appLength + keyLength ||
            size - at - appLength - keyLength < valueLength) {
            break;
        }
        const auto* names = reinterpret_cast<const char*>(bytes + at);
        contents.Set(std::string_view(names, appLength), std::string_view(names + appLength, keyLength),
                     bytes + at + appLength + keyLength, valueLength);
        at += appLength + keyLength + valueLength;
    }
    return contents;
}

std::vector<uint8_t> SerializeProfile(const ProfileContents& contents) {
    std::vector<uint8_t> out;
    AppendBytes(&out, kProfileMagic, sizeof(kProfileMagic));
    AppendLittle(&out, kProfileVersion, 4);
    for (const ProfileEntry& e : contents.Entries()) {
        AppendLittle(&out, static_cast<uint32_t>(e.app.size()), 2);
        AppendLittle(&out, static_cast<uint32_t>(e.key.size()), 2);
        AppendLittle(&out, static_cast<uint32_t>(e.value.size()), 4);
        AppendBytes(&out, e.app.data(), e.app.size());
        AppendBytes(&out, e.key.data(), e.key.size());
        AppendBytes(&out, e.value.data(), e.value.size());
    }
    return out;
}

}  // namespace platform::prf
