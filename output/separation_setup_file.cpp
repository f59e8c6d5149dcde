/*
 * Saves and loads a separation set-up as one flat byte image. Saving builds the whole image in
 * memory, then replaces the target in one step. Loading reads the whole file, checks its stored
 * length against the real size, and only then fills the caller's description and set-up. The
 * version text is written but skipped on loading, so it never decides whether a file is accepted.
 */
#include "output/separation_setup_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/little_endian_writer.h"
#include "platform/prf/file_io.h"
#include "platform/res/resources.h"
#include "shell/stored_records.h"

namespace output {

namespace {

constexpr uint32_t kVersionString = 437;
constexpr size_t kLengthBytes = 4;

int32_t ReadLength(const uint8_t* bytes) {
    uint32_t value = 0;
    // The lowest byte comes first: 04 01 00 00 gives 0x104, or 260.
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[i];
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t SaveSeparationSetupFile(const char* path, const char* description, int32_t length,
                                const shell::SeparationSetup& setup) {
    // A negative length would become a huge size_t in PutBytes.
    if (length < 0) return kSetupFileCannotOpen;
    platform::LittleEndianWriter out;
    out.Put32(static_cast<uint32_t>(length));
    out.PutBytes(description, static_cast<size_t>(length));
    char version[kVersionTextBytes] = {};
    platform::LoadStringResource(0, kVersionString, version, sizeof version);
    out.PutBytes(version, sizeof version);
    shell::SeparationSetup stored = setup;
    stored.colorBalancePreviewFrame = 0;
    out.PutBytes(&stored, sizeof stored);

    return platform::prf::ReplaceFile(path, out.bytes()) ? kSetupFileOk : kSetupFileCannotOpen;
}

int32_t LoadSeparationSetupFile(const char* path, shell::SeparationSetup* setup, char* description) {
    std::vector<uint8_t> bytes;
    if (platform::prf::ReadFileBytes(path, SIZE_MAX, &bytes) != platform::prf::ReadResult::Read)
        return kSetupFileCannotOpen;
    if (bytes.size() < kLengthBytes) return kSetupFileDamaged;
    const int32_t length = ReadLength(bytes.data());
    // A 10-byte description puts the set-up at 4 + 10 + 260 = 274, so 3,270 bytes are needed;
    // extra bytes are ignored.
    const size_t body = kLengthBytes + static_cast<size_t>(length) + kVersionTextBytes;
    if (length < 0 || body + sizeof(shell::SeparationSetup) > bytes.size()) return kSetupFileDamaged;
    if (description != nullptr) {
        // The caller's buffer needs kKeptDescriptionBytes + 1 bytes for the zero.
        const size_t kept = std::min<size_t>(static_cast<size_t>(length), kKeptDescriptionBytes);
        std::memcpy(description, bytes.data() + kLengthBytes, kept);
        description[kept] = '\0';
    }
    shell::SeparationSetup loaded;
    std::memcpy(&loaded, bytes.data() + body, sizeof loaded);
    shell::LimitSeparationSetup(&loaded);
    *setup = loaded;
    return kSetupFileOk;
}

}  // namespace output
