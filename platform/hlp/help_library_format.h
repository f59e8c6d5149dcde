// The fixed-width records of the help library file (see help_library.h for the layout).
#pragma once

#include <cstdint>

namespace platform::help_format {

// Records that the encoder fills and the decoder reads back field by field, in the order declared
// here.
struct Header {
    uint32_t magic;
    uint16_t version;
    uint16_t reserved;
    uint32_t panelCount;
    uint32_t paragraphCount;
    uint32_t runCount;
    uint32_t textBytes;
    uint32_t contentsPanel;
    uint32_t usingHelpPanel;
};
// DeclaredSize uses sizeof as the size in the file, so padding or a new field would make valid
// files fail.
static_assert(sizeof(Header) == 32);

struct PanelEntry {
    uint32_t id;
    uint32_t titleOffset;
    uint32_t titleLength;
    uint32_t firstParagraph;
    uint32_t paragraphCount;
};
static_assert(sizeof(PanelEntry) == 20);

struct ParagraphEntry {
    uint16_t kind;
    uint16_t reserved;
    uint32_t firstRun;
    uint32_t runCount;
};
static_assert(sizeof(ParagraphEntry) == 12);

struct RunEntry {
    uint32_t link;
    uint32_t textOffset;
    uint32_t textLength;
};
static_assert(sizeof(RunEntry) == 12);

}  // namespace platform::help_format
