// Directory search with "*" and "?" patterns, without regard to case, over normal files only.
//
// A search reads its directory once, at FindFirstFile, in the order the system returns the
// entries; directories, dot files and anything but regular files are left out.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Lists the regular files of one directory that match a wildcard pattern and hands them out one
// per call. FindFirstFile reads the directory into a Search, stores it under a new handle and
// returns the first match; FindNextFile steps through the stored list, so later changes on disk do
// not show. The table of searches is shared by all threads under one lock, and an entry stays
// until FindClose erases it.
char Fold(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool MatchWildcards(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    // The latest star and the place in the name where its match ends, kept so that a mismatch can
    // return there.
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Lets the star take one more character and tries again. For "*ab" on "aab", b fails
            // against the second a, so the star takes the first a and "ab" then fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Left-over stars match nothing, but any other pattern character left over means the name was
    // too short.
    return p == pattern.size();
}

// A pattern ending in ".*" also matches names without an extension, as "*.*" matches every file.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    if (MatchWildcards(pattern, name)) return true;
    // For "read*.*" and the name "readme", the pattern is cut to "read*", which matches.
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           MatchWildcards(pattern.substr(0, pattern.size() - 2), name);
}

bool IsNormalFile(int directory, const char* name, uint64_t* size) {
    struct stat status;
    // Flag 0 follows symbolic links, so a link to a regular file is listed with its target's size.
    if (fstatat(directory, name, &status, 0) != 0 || !S_ISREG(status.st_mode)) return false;
    *size = static_cast<uint64_t>(status.st_size);
    return true;
}

// NO_ERROR with the matches, or ERROR_PATH_NOT_FOUND.
int ListMatches(const std::string& directory, std::string_view pattern, std::vector<FoundFile>* matches) {
    DIR* stream = opendir(directory.empty() ? "." : directory.c_str());
    if (!stream) return ERROR_PATH_NOT_FOUND;
    while (const dirent* entry = readdir(stream)) {
        FoundFile found{};
        if (entry->d_name[0] == '.' || !MatchesPattern(pattern, entry->d_name) ||
            !IsNormalFile(dirfd(stream), entry->d_name, &found.size)) {
            continue;
        }
        // A name too long for the field is cut; the zeroed structure supplies the closing zero.
        const size_t length = std::min(std::strlen(entry->d_name), sizeof found.name - 1);
        std::memcpy(found.name, entry->d_name, length);
        matches->push_back(found);
    }
    closedir(stream);
    return NO_ERROR;
}

struct Search {
    std::vector<FoundFile> files;
    size_t next = 0;
};

class SearchTable {
  public:
    std::mutex lock;
    std::unordered_map<HDIR, Search> searches;
    HDIR nextHandle = 1;
};

SearchTable& Searches() {
    // Allocated and not destroyed, so calls made while the process is exiting still find the
    // table.
    static SearchTable& table = *new SearchTable;
    return table;
}

}  // namespace

int FindFirstFile(const char* pattern, HDIR* search, FoundFile* found) {
    if (!pattern || !search || !found) return ERROR_INVALID_PARAMETER;
    *search = 0;
    const PathParts parts = SplitPath(pattern);
    Search matches;
    const int result = ListMatches(parts.directory, parts.name + parts.extension, &matches.files);
    if (result != NO_ERROR) return result;
    // No handle is stored for an empty result, so *search stays 0 and there is nothing to close.
    if (matches.files.empty()) return ERROR_NO_MORE_FILES;
    *found = matches.files[0];
    // Entry 0 has just been returned, so FindNextFile goes on from 1.
    matches.next = 1;
    // Taken only after the directory has been read, so a slow disk does not hold up other
    // searches.
    std::lock_guard guard(Searches().lock);
    *search = Searches().nextHandle++;
    Searches().searches.emplace(*search, std::move(matches));
    return NO_ERROR;
}

int FindNextFile(HDIR search, FoundFile* found) {
    if (!found) return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(Searches().lock);
    auto it = Searches().searches.find(search);
    if (it == Searches().searches.end()) return ERROR_INVALID_HANDLE;
    Search& state = it->second;
    if (state.next >= state.files.size()) return ERROR_NO_MORE_FILES;
    *found = state.files[state.next++];
    return NO_ERROR;
}

int FindClose(HDIR search) {
    std::lock_guard guard(Searches().lock);
    return Searches().searches.erase(search) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

}  // namespace platform
