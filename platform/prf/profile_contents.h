// The contents of one profile in memory, and their file form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::prf {

struct ProfileEntry {
    std::string app;
    std::string key;
    std::vector<uint8_t> value;
};

// Entries in their stored order; (app, key) pairs are unique.
class ProfileContents {
  public:
    const ProfileEntry* Find(std::string_view app, std::string_view key) const;
    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(std::string_view app, std::string_view key, const uint8_t* data, size_t length);
    bool EraseKey(std::string_view app, std::string_view key);
    bool EraseApp(std::string_view app);
    std::vector<std::string> Apps() const;
    std::vector<std::string> Keys(std::string_view app) const;

    const std::vector<ProfileEntry>& Entries() const { return entries_; }

  private:
    void Reindex();

    std::vector<ProfileEntry> entries_;
    std::unordered_map<std::string, size_t> index_;  // IndexKey(app, key) -> position in entries_
};

constexpr char kProfileMagic[8] = {'T', 'N', 'P', 'R', 'O', 'F', '\r', '\n'};
constexpr uint32_t kProfileVersion = 1;
constexpr size_t kMaxNameBytes = 0xFFFF;

// Reads the records of a profile file, as far as they are sound: a wrong magic or version gives
// no entries, and reading stops at the first record that is truncated, runs past the end or has
// an empty name. A later record for the same key replaces an earlier one.
ProfileContents ParseProfile(const uint8_t* bytes, size_t size);
std::vector<uint8_t> SerializeProfile(const ProfileContents& contents);

}  // namespace platform::prf
