// Profile files of the stand-in layer: a profile holds applications, each holding keys, each key
// holding a raw binary value of any size, up to 256 MB for the whole file.
//
// A profile is opened by path; a file that does not exist yet opens as an empty profile and is
// created by the first change. Every change is written to the file at once, crash-safe: the new
// contents are written beside it, flushed to disk and only then put in its place, so a failed
// write leaves the old file as it was. A batch of changes is written once by holding the
// profile's writes around it. A damaged file (truncated, garbage, a wrong magic, lengths that run
// past its end) is read as far as it is sound.
//
// Application and key names are compared exactly (case matters). Handles are never reused; a
// closed or unknown handle is refused. Every call is safe from any thread; handles that name the
// same file share its contents, so changes made through one are seen through the others.
//
// File format, little-endian: the 8 bytes "TNPROF\r\n", a uint32 version (1), then records of
// uint16 application length, uint16 key length, uint32 value length, then the application, key
// and value bytes (names without a terminating zero). Records keep the order in which their keys
// were first written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using HINI = uint32_t;

// The system's own user profile: the file "USER.INI" in the program directory. The program
// reads application "PM_SPOOLER", key "QUEUE" from it for the default printer queue.
constexpr HINI HINI_USERPROFILE = 0xFFFFFFFFu;

// Sets the file that HINI_USERPROFILE names (for tests); an empty path restores the default.
void SetUserProfilePath(const std::string& path);
std::string QueryUserProfilePath();

// Opens the profile at path (a native path, or one with "\" separators and a drive, taken as
// NativePath takes it). Returns 0 when the path is empty or names something that cannot be
// read as a file (a directory, a file without read permission).
HINI OpenProfile(const char* path);
// Closes the handle, releasing the holds taken through it; false for an unknown handle, or when
// the writes it held could not be written. HINI_USERPROFILE needs no closing.
bool CloseProfile(HINI ini);

// While a profile's writes are held, changes through any of its handles change what they read
// but not the file; the last release writes the file once with all of them. Holds nest. False
// for an unknown handle (HINI_USERPROFILE cannot be held).
bool HoldProfileWrites(HINI ini);
// False for a handle that holds nothing, or when the held changes could not be written: the
// profile then holds again what its file holds.
bool ReleaseProfileWrites(HINI ini);

// Stores length bytes as the value of (app, key), creating the application and key as needed.
// Names must be non-empty and shorter than 65,536 bytes. False when the arguments are refused
// or the file could not be written; the profile then keeps its previous contents. While the
// profile's writes are held, the file is written at the release.
bool WriteProfileData(HINI ini, const char* app, const char* key, const void* data, uint32_t length);

// Copies the value of (app, key) into buffer: *length gives the buffer's size on entry and gets
// the number of bytes copied, min(value size, buffer size); bytes past a shorter value are left
// as they were. False (with *length set to 0) when the key is absent or the handle unknown.
bool QueryProfileData(HINI ini, const char* app, const char* key, void* buffer, uint32_t* length);

// Stores the value's real size in *size; true exactly when the key exists.
bool QueryProfileSize(HINI ini, const char* app, const char* key, uint32_t* size);

// Removes one key; removing the last key of an application removes the application. False when
// the key is absent or the file could not be written.
bool DeleteProfileKey(HINI ini, const char* app, const char* key);
// Removes an application with all its keys. False when it is absent or the file could not be
// written.
bool DeleteProfileApplication(HINI ini, const char* app);

// The names of the applications, or of one application's keys, in their stored order. False for
// an unknown handle (an unknown application gives an empty list and true).
bool QueryProfileApplications(HINI ini, std::vector<std::string>* apps);
bool QueryProfileKeys(HINI ini, const char* app, std::vector<std::string>* keys);

// Strings are stored with their terminating zero. WriteProfileString stores text with its zero.
bool WriteProfileString(HINI ini, const char* app, const char* key, const char* text);
// Copies the stored string (or defaultText when the key is absent; "" when that is null) into
// buffer, cut to size - 1 bytes and always terminated; returns the length copied, without the
// zero. A size of 0 copies nothing and returns 0.
uint32_t QueryProfileString(HINI ini, const char* app, const char* key, const char* defaultText, char* buffer,
                            uint32_t size);

}  // namespace platform
