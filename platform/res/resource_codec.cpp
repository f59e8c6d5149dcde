/*
 * Turns resource records into bytes and back, and packs them into one bundle whose sorted
 * directory is searched in place. Encoders append to a ByteWriter, and the matching decoders read
 * the same fields in the same order from a ByteReader, so both halves of a pair must change
 * together. The reader's failure is sticky: decoders may read on through zeros after an overrun
 * and judge the result at the end with ok() or AtEnd(). EncodeBundle sorts its entries by type and
 * id, and FindInBundle depends on that order.
 */
#include "platform/res/resource_codec.h"

#include <algorithm>

namespace platform::res {

namespace {

constexpr uint32_t kBundleHeaderBytes = 12;
constexpr uint32_t kDirectoryEntryBytes = 16;
// Bounds the recursion of DecodeItems, so deeply nested input cannot use up the stack.
constexpr int kMaxMenuDepth = 16;
constexpr int32_t kMaxImageSide = 4096;

// These bits are part of the stored form: renumbering one would change the meaning of bundles
// already compiled. They fill the low byte of a 16-bit field.
enum MenuFlags : uint16_t {
    kSeparator = 1 << 0,
    kOwnerDrawn = 1 << 1,
    kBitmap = 1 << 2,
    kConditionalCascade = 1 << 3,
    kColumnBreak = 1 << 4,
    kDisabled = 1 << 5,
    kChecked = 1 << 6,
    kSubmenu = 1 << 7,
};

enum AccelFlags : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4, kSysCommand = 8, kHelp = 16 };

uint16_t MenuFlagsOf(const MenuItemTemplate& item) {
    return (item.separator ? kSeparator : 0) | (item.ownerDrawn ? kOwnerDrawn : 0) |
           (item.bitmap ? kBitmap : 0) | (item.conditionalCascade ? kConditionalCascade : 0) |
           (item.columnBreak ? kColumnBreak : 0) | (item.disabled ? kDisabled : 0) |
           (item.checked ? kChecked : 0) | (item.isSubmenu ? kSubmenu : 0);
}

void EncodeItems(ByteWriter& w, const std::vector<MenuItemTemplate>& items) {
    w.U32(static_cast<uint32_t>(items.size()));
    for (const MenuItemTemplate& item : items) {
        w.U32(item.id);
        w.Text(item.text);
        w.U16(MenuFlagsOf(item));
        w.U32(item.bitmapId);
        // A submenu's list follows its item directly, and the flag just written tells the decoder
        // to expect it. Items held by an entry without isSubmenu are not stored.
        if (item.isSubmenu) EncodeItems(w, item.items);
    }
}

// Mirrors EncodeItems, descending wherever the submenu flag is set. The top list has depth 0, so
// depths 0 to 16 are read and a list at depth 17 fails the whole menu.
bool DecodeItems(ByteReader& r, std::vector<MenuItemTemplate>* items, int depth) {
    if (depth > kMaxMenuDepth) return false;
    // The smallest item takes 14 bytes: id 4, text length 4, flags 2 and bitmapId 4. The check
    // keeps a false count from causing a huge resize.
    const uint32_t count = r.Count(14);
    items->resize(count);
    for (MenuItemTemplate& item : *items) {
        item.id = r.U32();
        item.text = r.Text();
        const uint16_t flags = r.U16();
        item.bitmapId = r.U32();
        item.separator = flags & kSeparator;
        item.ownerDrawn = flags & kOwnerDrawn;
        item.bitmap = flags & kBitmap;
        item.conditionalCascade = flags & kConditionalCascade;
        item.columnBreak = flags & kColumnBreak;
        item.disabled = flags & kDisabled;
        item.checked = flags & kChecked;
        item.isSubmenu = flags & kSubmenu;
        if (item.isSubmenu && !DecodeItems(r, &item.items, depth + 1)) return false;
        if (!r.ok()) return false;
    }
    return r.ok();
}

void EncodeWords(ByteWriter& w, const std::vector<std::string>& words) {
    w.U32(static_cast<uint32_t>(words.size()));
    for (const std::string& word : words) w.Text(word);
}

std::vector<std::string> DecodeWords(ByteReader& r) {
    // Even an empty word takes the 4 bytes of its length.
    std::vector<std::string> words(r.Count(4));
    for (std::string& word : words) word = r.Text();
    return words;
}

void EncodeRect(ByteWriter& w, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    w.I32(x);
    w.I32(y);
    w.I32(cx);
    w.I32(cy);
}

void DecodeRect(ByteReader& r, int32_t* x, int32_t* y, int32_t* cx, int32_t* cy) {
    *x = r.I32();
    *y = r.I32();
    *cx = r.I32();
    *cy = r.I32();
}

// Keeps both sides within 1 to 4096, so the size products the decoders form afterwards stay small
// and are never made from negative numbers.
bool SoundSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// Count also proves that the whole directory lies within the data, which lets FindInBundle address
// any entry below count directly. The values are judged after all three reads, as an overrun
// merely yields zeros.
bool ReadBundleHeader(ByteReader& r, uint32_t* count) {
    const uint32_t magic = r.U32();
    const uint32_t version = r.U32();
    *count = r.Count(kDirectoryEntryBytes);
    return r.ok() && magic == kResourceBundleMagic && version == kBundleVersion;
}

}  // namespace

// ---- Writer and reader ------------------------------------------------------------------------------

void ByteWriter::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
}

void ByteWriter::Text(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    Raw(s.data(), s.size());
}

void ByteWriter::Raw(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + length);
}

// The fixed-size reads and Text all advance through here, so this is the one bounds check they
// share. It compares with the bytes left, since at_ + length could wrap. The pointer refers into
// the caller's data, not to a copy, and is null once the reader has failed.
const uint8_t* ByteReader::Take(size_t length) {
    if (!ok_ || size_ - at_ < length) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* p = data_ + at_;
    at_ += length;
    return p;
}

uint8_t ByteReader::U8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t ByteReader::U16() {
    const uint8_t* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t ByteReader::U32() {
    const uint8_t* p = Take(4);
    // The top byte is widened to unsigned first, because as an int a value of 0x80 or more would
    // be shifted into the sign bit.
    return p ? p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24 : 0;
}

std::string ByteReader::Text() {
    const uint32_t length = U32();
    const uint8_t* p = Take(length);
    return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
}

// Dividing the bytes left avoids the overflow that count * minBytes could have: with 100 left and
// 14 each, 7 passes and 8 fails. A refused count comes back as 0, so a caller's resize gives an
// empty list.
uint32_t ByteReader::Count(size_t minBytes) {
    const uint32_t count = U32();
    if (ok_ && minBytes > 0 && count > (size_ - at_) / minBytes) ok_ = false;
    return ok_ ? count : 0;
}

// ---- Records ----------------------------------------------------------------------------------------

void Encode(ByteWriter& w, const MenuTemplate& menu) {
    w.U32(menu.id);
    EncodeItems(w, menu.items);
}

bool Decode(ByteReader& r, MenuTemplate* menu) {
    menu->id = r.U32();
    // AtEnd also refuses a record with bytes left over after its last field.
    return DecodeItems(r, &menu->items, 0) && r.AtEnd();
}

void Encode(ByteWriter& w, const AccelTable& table) {
    w.U32(table.id);
    w.U32(static_cast<uint32_t>(table.entries.size()));
    for (const AccelEntry& e : table.entries) {
        w.U32(e.character);
        w.Text(e.virtualKey);
        w.U32(e.command);
        // The modifiers share one byte; shift with alt, for example, is stored as 1 + 4 = 5.
        w.U8((e.shift ? kShift : 0) | (e.ctrl ? kCtrl : 0) | (e.alt ? kAlt : 0) |
             (e.sysCommand ? kSysCommand : 0) | (e.help ? kHelp : 0));
    }
}

bool Decode(ByteReader& r, AccelTable* table) {
    table->id = r.U32();
    // An entry takes at least 13 bytes: character 4, key name length 4, command 4 and flags 1.
    table->entries.resize(r.Count(13));
    for (AccelEntry& e : table->entries) {
        e.character = r.U32();
        e.virtualKey = r.Text();
        e.command = r.U32();
        const uint8_t flags = r.U8();
        e.shift = flags & kShift;
        e.ctrl = flags & kCtrl;
        e.alt = flags & kAlt;
        e.sysCommand = flags & kSysCommand;
        e.help = flags & kHelp;
    }
    // The loop needs no check of its own: after an overrun the remaining entries are filled with
    // zeros, and this test then fails the table.
    return r.AtEnd();
}

void Encode(ByteWriter& w, const DialogTemplate& dialog) {
    w.U32(dialog.id);
    w.Text(dialog.title);
    EncodeRect(w, dialog.x, dialog.y, dialog.cx, dialog.cy);
    EncodeWords(w, dialog.styles);
    w.U32(static_cast<uint32_t>(dialog.controls.size()));
    for (const ControlTemplate& c : dialog.controls) {
        w.Text(c.className);
        w.I32(c.id);
        w.Text(c.text);
        EncodeRect(w, c.x, c.y, c.cx, c.cy);
        EncodeWords(w, c.styles);
        w.U32(static_cast<uint32_t>(c.data.size()));
        for (const ControlDataItem& item : c.data) {
            w.Text(item.key);
            w.I32(item.value);
        }
    }
}

bool Decode(ByteReader& r, DialogTemplate* dialog) {
    dialog->id = r.U32();
    dialog->title = r.Text();
    DecodeRect(r, &dialog->x, &dialog->y, &dialog->cx, &dialog->cy);
    dialog->styles = DecodeWords(r);
    // A control takes at least 36 bytes: 4 each for the class name length, id and text length, 16
    // for the rectangle, and 4 each for the style and data counts.
    dialog->controls.resize(r.Count(36));
    for (ControlTemplate& c : dialog->controls) {
        c.className = r.Text();
        c.id = r.I32();
        c.text = r.Text();
        DecodeRect(r, &c.x, &c.y, &c.cx, &c.cy);
        c.styles = DecodeWords(r);
        c.data.resize(r.Count(8));
        for (ControlDataItem& item : c.data) {
            item.key = r.Text();
            item.value = r.I32();
        }
    }
    return r.AtEnd();
}

void Encode(ByteWriter& w, const HelpTable& table) {
    w.U32(table.id);
    w.U32(static_cast<uint32_t>(table.entries.size()));
    for (const HelpTableEntry& e : table.entries) {
        w.U32(e.window);
        w.U32(e.subtable);
        w.U32(e.extendedPanel);
    }
}

bool Decode(ByteReader& r, HelpTable* table) {
    table->id = r.U32();
    table->entries.resize(r.Count(12));
    for (HelpTableEntry& e : table->entries) {
        e.window = r.U32();
        e.subtable = r.U32();
        e.extendedPanel = r.U32();
    }
    return r.AtEnd();
}

void Encode(ByteWriter& w, const HelpSubtable& table) {
    w.U32(table.id);
    w.U32(static_cast<uint32_t>(table.entries.size()));
    for (const HelpSubtableEntry& e : table.entries) {
        w.U32(e.item);
        w.U32(e.panel);
    }
}

bool Decode(ByteReader& r, HelpSubtable* table) {
    table->id = r.U32();
    table->entries.resize(r.Count(8));
    for (HelpSubtableEntry& e : table->entries) {
        e.item = r.U32();
        e.panel = r.U32();
    }
    return r.AtEnd();
}

void Encode(ByteWriter& w, const PointerResource& image) {
    w.U32(image.id);
    // Borrows the four-number helper for the size and the hot spot; Decode reads them back in the
    // same order.
    EncodeRect(w, image.width, image.height, image.xHotspot, image.yHotspot);
    w.U32(static_cast<uint32_t>(image.pixels.size()));
    for (uint32_t pixel : image.pixels) w.U32(pixel);
}

bool Decode(ByteReader& r, PointerResource* image) {
    image->id = r.U32();
    DecodeRect(r, &image->width, &image->height, &image->xHotspot, &image->yHotspot);
    image->pixels.resize(r.Count(4));
    for (uint32_t& pixel : image->pixels) pixel = r.U32();
    // The size is checked before the product is formed. The pixel count must match it exactly, and
    // the hot spot must lie inside the image.
    return r.AtEnd() && SoundSize(image->width, image->height) &&
           image->pixels.size() == static_cast<size_t>(image->width) * static_cast<size_t>(image->height) &&
           image->xHotspot >= 0 && image->xHotspot < image->width && image->yHotspot >= 0 &&
           image->yHotspot < image->height;
}

// Rounds the row's bits up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) /
// 32 gives 8 units, so 32 bytes.
uint32_t BitmapRowBytes(int32_t width, uint16_t bitCount) {
    return (static_cast<uint32_t>(width) * bitCount + 31) / 32 * 4;
}

void Encode(ByteWriter& w, const BitmapResource& image) {
    w.U32(image.id);
    w.I32(image.width);
    w.I32(image.height);
    w.U16(image.bitCount);
    w.U32(image.rowBytes);
    w.U32(static_cast<uint32_t>(image.palette.size()));
    for (RGBColor colour : image.palette) w.U32(colour);
    w.U32(static_cast<uint32_t>(image.bits.size()));
    w.Raw(image.bits.data(), image.bits.size());
}

bool Decode(ByteReader& r, BitmapResource* image) {
    image->id = r.U32();
    image->width = r.I32();
    image->height = r.I32();
    image->bitCount = r.U16();
    image->rowBytes = r.U32();
    image->palette.resize(r.Count(4));
    for (RGBColor& colour : image->palette) colour = r.U32();
    // A length beyond the data fails here and becomes 0; Take then returns null, and the AtEnd
    // test below returns before the pointer is used.
    const uint32_t length = r.Count(1);
    const uint8_t* bits = r.Take(length);
    if (!r.AtEnd() || !SoundSize(image->width, image->height)) return false;
    const uint16_t depth = image->bitCount;
    const size_t maxColours = depth == 24 ? 0 : size_t{1} << depth;
    // A palette may be shorter than the depth allows but not longer: up to 16 colours at 4 bits,
    // none at 24. Row size and data length must agree with the other fields, so 10 by 2 pixels at
    // 24 bits need rows of 32 bytes and 64 bytes in all.
    if ((depth != 1 && depth != 4 && depth != 8 && depth != 24) || image->palette.size() > maxColours ||
        image->rowBytes != BitmapRowBytes(image->width, depth) ||
        length != static_cast<size_t>(image->rowBytes) * static_cast<size_t>(image->height)) {
        return false;
    }
    image->bits.assign(bits, bits + length);
    return true;
}

// ---- Bundles ----------------------------------------------------------------------------------------

std::vector<uint8_t> EncodeBundle(std::vector<BundleEntry> entries) {
    // FindInBundle's binary search needs this order. The vector was passed by value, so the
    // caller's own order is unaffected.
    std::sort(entries.begin(), entries.end(), [](const BundleEntry& a, const BundleEntry& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    ByteWriter w;
    w.U32(kResourceBundleMagic);
    w.U32(kBundleVersion);
    w.U32(static_cast<uint32_t>(entries.size()));
    // Data begins right after the directory: with two entries the first offset is 12 + 2 * 16 =
    // 44, and if that resource has 10 bytes the second starts at 54.
    uint32_t offset = kBundleHeaderBytes + kDirectoryEntryBytes * static_cast<uint32_t>(entries.size());
    for (const BundleEntry& e : entries) {
        w.U32(static_cast<uint32_t>(e.type));
        w.U32(e.id);
        w.U32(offset);
        w.U32(static_cast<uint32_t>(e.data.size()));
        offset += static_cast<uint32_t>(e.data.size());
    }
    // Must follow the directory's order without gaps, as the offsets above were summed that way.
    for (const BundleEntry& e : entries) w.Raw(e.data.data(), e.data.size());
    return std::move(w.Bytes());
}

// On success *data points into the bundle itself, so it is valid only as long as the bundle is.
// Both outputs stay untouched when the result is false.
bool FindInBundle(const uint8_t* bundle, size_t size, ResourceType type, uint32_t id, const uint8_t** data,
                  size_t* length) {
    ByteReader r(bundle, size);
    uint32_t count = 0;
    if (!ReadBundleHeader(r, &count)) return false;
    // Binary search over the sorted directory.
    const uint64_t wanted = static_cast<uint64_t>(type) << 32 | id;
    // The entry sought, if present, is always in [low, high); the search ends without a match when
    // that range is empty.
    uint32_t low = 0, high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        ByteReader entry(bundle + kBundleHeaderBytes + size_t{middle} * kDirectoryEntryBytes,
                         kDirectoryEntryBytes);
        const uint32_t entryType = entry.U32();
        const uint32_t entryId = entry.U32();
        // With the type in the upper half, one comparison orders by type and then id, just as
        // EncodeBundle sorted: type 2, id 5 gives 0x0000000200000005.
        const uint64_t key = static_cast<uint64_t>(entryType) << 32 | entryId;
        if (key < wanted) {
            low = middle + 1;
        } else if (key > wanted) {
            high = middle;
        } else {
            // The entry's reader now stands just past type and id, so the next two reads are its
            // offset and length.
            const uint32_t offset = entry.U32();
            const uint32_t bytes = entry.U32();
            if (offset > size || size - offset < bytes) return false;
            *data = bundle + offset;
            *length = bytes;
            return true;
        }
    }
    return false;
}

std::vector<ResourceKey> ListBundle(const uint8_t* bundle, size_t size) {
    ByteReader r(bundle, size);
    uint32_t count = 0;
    if (!ReadBundleHeader(r, &count)) return {};
    std::vector<ResourceKey> keys(count);
    for (ResourceKey& key : keys) {
        key.type = static_cast<ResourceType>(r.U32());
        key.id = r.U32();
        const uint32_t offset = r.U32();
        const uint32_t bytes = r.U32();
        // One entry that reaches outside the bundle discards the whole list, not just that key.
        if (offset > size || size - offset < bytes) return {};
    }
    return keys;
}

}  // namespace platform::res
