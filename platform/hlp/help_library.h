// The help library: panels of help text, each with an id, a title and paragraphs made of text
// runs, some of them links to other panels. It lives in a file of our own (tnhelp.hlp), written by
// the build-time compiler from text sources and read by the help manager.
//
// File layout, little-endian, every field fixed-width:
//   header    32 bytes  magic "TNHL", version, counts of panels, paragraphs and runs, text bytes,
//                       the contents panel and the "Using help" panel
//   panels    20 bytes each: id, title offset and length, first paragraph, paragraph count
//   paragraphs 12 bytes each: kind, first run, run count
//   runs      12 bytes each: link (a panel id, 0 for plain text), text offset and length
//   text      the bytes the offsets point into (Latin-1)
// Reading checks every count, offset and length against the file, so a damaged file is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class HelpParagraphKind : uint16_t { Text = 1, ListItem = 2 };

struct HelpRun {
    uint32_t link = 0;  // the panel the run leads to, 0 for plain text
    std::string text;
    bool operator==(const HelpRun&) const = default;
};

struct HelpParagraph {
    HelpParagraphKind kind = HelpParagraphKind::Text;
    std::vector<HelpRun> runs;
    bool operator==(const HelpParagraph&) const = default;
};

struct HelpPanel {
    uint32_t id = 0;
    std::string title;
    std::vector<HelpParagraph> paragraphs;
    bool operator==(const HelpPanel&) const = default;
};

struct HelpLibrary {
    uint32_t contentsPanel = 0;
    uint32_t usingHelpPanel = 0;
    std::vector<HelpPanel> panels;  // in ascending id order
    bool operator==(const HelpLibrary&) const = default;
};

constexpr uint32_t kHelpLibraryMagic = 0x4C484E54;  // "TNHL"
constexpr uint16_t kHelpLibraryVersion = 1;

// The panel with the id, or null.
const HelpPanel* FindHelpPanel(const HelpLibrary& library, uint32_t id);

// The file image of a library whose panels are in ascending id order.
std::vector<uint8_t> EncodeHelpLibrary(const HelpLibrary& library);

enum class HelpLibraryError {
    None,
    TooShort,    // shorter than its header or than the tables it declares
    BadMagic,    // not a help library
    BadVersion,  // a version this reader does not know
    BadTable,    // a count, offset or length outside the file, or an entry out of order
    BadLink,     // a link, the contents or the "Using help" panel names no panel
    Unreadable,  // the file cannot be opened or read
    TooLarge,    // larger than any help library (kMaxHelpLibraryBytes)
};

constexpr size_t kMaxHelpLibraryBytes = 16u << 20;

// Reads a file image; on failure library is left empty.
HelpLibraryError DecodeHelpLibrary(const uint8_t* bytes, size_t size, HelpLibrary* library);
HelpLibraryError ReadHelpLibraryFile(const std::string& path, HelpLibrary* library);

}  // namespace platform
