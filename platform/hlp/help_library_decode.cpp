// Reads a help library's file image, checking every count, offset and length before use.
#include "platform/hlp/help_library.h"
#include "platform/hlp/help_library_format.h"
#include "platform/prf/file_io.h"

namespace platform {
namespace {

using namespace help_format;

// Turns the bytes of a help library file into a HelpLibrary or an error code. ReadHelpLibraryFile
// loads the file up to a size limit and passes it to DecodeHelpLibrary, which checks the header
// and the total size before a Decoder reads the tables through this reader. The Decoder then
// rebuilds panels, paragraphs and runs in file order and checks the links last. Single reads are
// not bounds-checked, so the size checks must come first.
class LittleEndianReader {
  public:
    LittleEndianReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    // Callers check Remaining() first.
    uint16_t Get16() {
        const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t Get32() {
        // Read in a statement of its own, because the operands of | have no fixed order. The bytes
        // 54 4E 48 4C give 0x4E54, then 0x4C48, together 0x4C484E54, the magic.
        const uint32_t low = Get16();
        return low | static_cast<uint32_t>(Get16()) << 16;
    }
    size_t Remaining() const { return size_ - pos_; }
    size_t Position() const { return pos_; }

  private:
    const uint8_t* bytes_;
    size_t size_;
    size_t pos_ = 0;
};

Header ReadHeader(LittleEndianReader& r) {
    Header h{};
    h.magic = r.Get32();
    h.version = r.Get16();
    h.reserved = r.Get16();
    h.panelCount = r.Get32();
    h.paragraphCount = r.Get32();
    h.runCount = r.Get32();
    h.textBytes = r.Get32();
    h.contentsPanel = r.Get32();
    h.usingHelpPanel = r.Get32();
    return h;
}

// Everything the header declares, in 64 bits so that no count can wrap.
uint64_t DeclaredSize(const Header& h) {
    // For 2 panels, 3 paragraphs, 4 runs and 50 text bytes this is 32 + 40 + 36 + 48 + 50 = 206.
    return sizeof(Header) + uint64_t{h.panelCount} * sizeof(PanelEntry) +
           uint64_t{h.paragraphCount} * sizeof(ParagraphEntry) + uint64_t{h.runCount} * sizeof(RunEntry) +
           h.textBytes;
}

bool InRange(uint32_t first, uint32_t count, uint64_t limit) {
    // Added in 64 bits: first 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass. An
    // empty range right at the limit is accepted.
    return uint64_t{first} + count <= limit;
}

// Good for one Decode call, since the next... cursors are not reset. It keeps references to the
// header and reader, which must outlive it.
class Decoder {
  public:
    Decoder(const uint8_t* bytes, const Header& header, LittleEndianReader& reader)
        : bytes_(bytes), header_(header), reader_(reader) {}

    HelpLibraryError Decode(HelpLibrary* library) {
        ReadTables();
        library->contentsPanel = header_.contentsPanel;
        library->usingHelpPanel = header_.usingHelpPanel;
        // Taken after ReadTables, when the reader stands just behind the last run entry, where the
        // text begins.
        textStart_ = reader_.Position();
        for (const PanelEntry& entry : panels_) {
            // Ids must rise strictly, which also refuses duplicates; FindHelpPanel's binary search
            // depends on it.
            if (!library->panels.empty() && library->panels.back().id >= entry.id)
                return HelpLibraryError::BadTable;
            HelpPanel panel;
            if (!DecodePanel(entry, &panel)) return HelpLibraryError::BadTable;
            library->panels.push_back(std::move(panel));
        }
        // Every table entry and text byte belongs to exactly one panel.
        if (nextParagraph_ != paragraphs_.size() || nextRun_ != runs_.size() ||
            nextText_ != header_.textBytes) {
            return HelpLibraryError::BadTable;
        }
        return CheckLinks(*library);
    }

  private:
    void ReadTables() {
        // The counts come from the file, but DecodeHelpLibrary has already matched them to its
        // size, so the tables cannot grow beyond it.
        panels_.resize(header_.panelCount);
        for (PanelEntry& p : panels_)
            p = {reader_.Get32(), reader_.Get32(), reader_.Get32(), reader_.Get32(), reader_.Get32()};
        paragraphs_.resize(header_.paragraphCount);
        for (ParagraphEntry& p : paragraphs_)
            p = {reader_.Get16(), reader_.Get16(), reader_.Get32(), reader_.Get32()};
        runs_.resize(header_.runCount);
        for (RunEntry& r : runs_) r = {reader_.Get32(), reader_.Get32(), reader_.Get32()};
    }

    // Paragraphs, runs and texts follow each other in the order their panels come, so nothing is
    // shared: what is read never grows beyond the file's own size.
    bool Text(uint32_t offset, uint32_t length, std::string* out) {
        // Even an empty text must carry the current offset: after 9 bytes of text, the next entry
        // has to say 9.
        if (offset != nextText_ || !InRange(offset, length, header_.textBytes)) return false;
        nextText_ += length;
        out->assign(reinterpret_cast<const char*>(bytes_ + textStart_ + offset), length);
        return true;
    }

    bool DecodePanel(const PanelEntry& entry, HelpPanel* panel) {
        panel->id = entry.id;
        if (entry.id == 0 || !Text(entry.titleOffset, entry.titleLength, &panel->title)) return false;
        // The same rule as for texts: a panel starts at the paragraph where the one before
        // stopped, without gaps or overlap.
        if (entry.firstParagraph != nextParagraph_ ||
            !InRange(entry.firstParagraph, entry.paragraphCount, paragraphs_.size())) {
            return false;
        }
        nextParagraph_ += entry.paragraphCount;
        for (uint32_t i = 0; i < entry.paragraphCount; ++i) {
            HelpParagraph paragraph;
            if (!DecodeParagraph(paragraphs_[entry.firstParagraph + i], &paragraph)) return false;
            panel->paragraphs.push_back(std::move(paragraph));
        }
        return true;
    }

    bool DecodeParagraph(const ParagraphEntry& entry, HelpParagraph* paragraph) {
        // Checked on the raw number, before the cast, so that no other value becomes a
        // HelpParagraphKind.
        if (entry.kind != static_cast<uint16_t>(HelpParagraphKind::Text) &&
            entry.kind != static_cast<uint16_t>(HelpParagraphKind::ListItem)) {
            return false;
        }
        paragraph->kind = static_cast<HelpParagraphKind>(entry.kind);
        if (entry.firstRun != nextRun_ || !InRange(entry.firstRun, entry.runCount, runs_.size()))
            return false;
        nextRun_ += entry.runCount;
        for (uint32_t i = 0; i < entry.runCount; ++i) {
            const RunEntry& r = runs_[entry.firstRun + i];
            HelpRun run{r.link, {}};
            if (!Text(r.textOffset, r.textLength, &run.text)) return false;
            paragraph->runs.push_back(std::move(run));
        }
        return true;
    }

    // Runs once all panels are in, as a link may lead to a later panel. A library without panels
    // fails here too, because its contents panel cannot be found.
    static HelpLibraryError CheckLinks(const HelpLibrary& library) {
        if (!FindHelpPanel(library, library.contentsPanel) ||
            !FindHelpPanel(library, library.usingHelpPanel)) {
            return HelpLibraryError::BadLink;
        }
        for (const HelpPanel& panel : library.panels) {
            for (const HelpParagraph& paragraph : panel.paragraphs) {
                for (const HelpRun& run : paragraph.runs) {
                    if (run.link != 0 && !FindHelpPanel(library, run.link)) return HelpLibraryError::BadLink;
                }
            }
        }
        return HelpLibraryError::None;
    }

    const uint8_t* bytes_;
    const Header& header_;
    LittleEndianReader& reader_;
    size_t textStart_ = 0;
    size_t nextParagraph_ = 0, nextRun_ = 0, nextText_ = 0;
    std::vector<PanelEntry> panels_;
    std::vector<ParagraphEntry> paragraphs_;
    std::vector<RunEntry> runs_;
};

}  // namespace

HelpLibraryError DecodeHelpLibrary(const uint8_t* bytes, size_t size, HelpLibrary* library) {
    *library = HelpLibrary{};
    LittleEndianReader reader(bytes, size);
    // Must precede ReadHeader, which takes 32 bytes without asking whether they are there.
    if (size < sizeof(Header)) return HelpLibraryError::TooShort;
    const Header header = ReadHeader(reader);
    if (header.magic != kHelpLibraryMagic) return HelpLibraryError::BadMagic;
    if (header.version != kHelpLibraryVersion) return HelpLibraryError::BadVersion;
    if (DeclaredSize(header) > size) return HelpLibraryError::TooShort;
    // Bytes left over are refused as well: if the header declares 206, a file of 200 is TooShort
    // and one of 210 is BadTable.
    if (DeclaredSize(header) != size) return HelpLibraryError::BadTable;
    // Decoded into a local and moved out only on success, so the caller never sees a partly filled
    // library.
    HelpLibrary decoded;
    const HelpLibraryError error = Decoder(bytes, header, reader).Decode(&decoded);
    if (error == HelpLibraryError::None) *library = std::move(decoded);
    return error;
}

HelpLibraryError ReadHelpLibraryFile(const std::string& path, HelpLibrary* library) {
    *library = HelpLibrary{};
    std::vector<uint8_t> bytes;
    // One byte more than the largest library tells a file that is too large.
    if (prf::ReadFileBytes(path, kMaxHelpLibraryBytes + 1, &bytes) != prf::ReadResult::Read)
        return HelpLibraryError::Unreadable;
    // A file of exactly kMaxHelpLibraryBytes still passes.
    if (bytes.size() > kMaxHelpLibraryBytes) return HelpLibraryError::TooLarge;
    return DecodeHelpLibrary(bytes.data(), bytes.size(), library);
}

}  // namespace platform
