// Writes a help library's file image.
#include <algorithm>

#include "platform/hlp/help_library.h"
#include "platform/hlp/help_library_format.h"
#include "platform/little_endian_writer.h"

namespace platform {
namespace {

using namespace help_format;

// The tables laid out in memory before they are written.
struct Tables {
    std::vector<PanelEntry> panels;
    std::vector<ParagraphEntry> paragraphs;
    std::vector<RunEntry> runs;
    std::string text;

    // Answers the offset the text starts at, taken before appending: "Help" gets 0 and a following
    // "Press" gets 4.
    uint32_t AddText(const std::string& s) {
        const auto offset = static_cast<uint32_t>(text.size());
        text += s;
        return offset;
    }
};

// Adds a panel's title, then its paragraphs, each with its runs and their texts. The decoder
// accepts only this order, so a change here needs one there.
Tables BuildTables(const HelpLibrary& library) {
    Tables t;
    for (const HelpPanel& panel : library.panels) {
        // The table size before the panel's own paragraphs are added is the index of its first
        // one; runs are numbered the same way.
        PanelEntry entry{panel.id, t.AddText(panel.title), static_cast<uint32_t>(panel.title.size()),
                         static_cast<uint32_t>(t.paragraphs.size()),
                         static_cast<uint32_t>(panel.paragraphs.size())};
        t.panels.push_back(entry);
        for (const HelpParagraph& paragraph : panel.paragraphs) {
            t.paragraphs.push_back(ParagraphEntry{static_cast<uint16_t>(paragraph.kind), 0,
                                                  static_cast<uint32_t>(t.runs.size()),
                                                  static_cast<uint32_t>(paragraph.runs.size())});
            for (const HelpRun& run : paragraph.runs) {
                t.runs.push_back(
                    RunEntry{run.link, t.AddText(run.text), static_cast<uint32_t>(run.text.size())});
            }
        }
    }
    return t;
}

}  // namespace

// Binary search, so the panels must be in ascending id order. The pointer leads into the library
// and holds only while its panels are unchanged.
const HelpPanel* FindHelpPanel(const HelpLibrary& library, uint32_t id) {
    auto it = std::lower_bound(library.panels.begin(), library.panels.end(), id,
                               [](const HelpPanel& p, uint32_t key) { return p.id < key; });
    return it != library.panels.end() && it->id == id ? &*it : nullptr;
}

// Writes the fields in the order ReadHeader and ReadTables take them. Order of ids is not checked
// here; unsorted panels would be written, but the decoder refuses them.
std::vector<uint8_t> EncodeHelpLibrary(const HelpLibrary& library) {
    const Tables t = BuildTables(library);
    LittleEndianWriter w;
    w.Put32(kHelpLibraryMagic);
    w.Put16(kHelpLibraryVersion);
    w.Put16(0);
    w.Put32(static_cast<uint32_t>(t.panels.size()));
    w.Put32(static_cast<uint32_t>(t.paragraphs.size()));
    w.Put32(static_cast<uint32_t>(t.runs.size()));
    w.Put32(static_cast<uint32_t>(t.text.size()));
    w.Put32(library.contentsPanel);
    w.Put32(library.usingHelpPanel);
    for (const PanelEntry& p : t.panels) {
        w.Put32(p.id);
        w.Put32(p.titleOffset);
        w.Put32(p.titleLength);
        w.Put32(p.firstParagraph);
        w.Put32(p.paragraphCount);
    }
    for (const ParagraphEntry& p : t.paragraphs) {
        w.Put16(p.kind);
        // The reserved half keeps the entry at 12 bytes; the decoder reads past it without using
        // it.
        w.Put16(0);
        w.Put32(p.firstRun);
        w.Put32(p.runCount);
    }
    for (const RunEntry& r : t.runs) {
        w.Put32(r.link);
        w.Put32(r.textOffset);
        w.Put32(r.textLength);
    }
    w.PutBytes(t.text);
    return w.Take();
}

}  // namespace platform
