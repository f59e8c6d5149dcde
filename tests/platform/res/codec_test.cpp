/*
 * Encodes a dialog, a bitmap and a bundle in memory, damages the bytes or the fields, and checks
 * that decoding refuses the damage. The undamaged form is decoded as well, so a decoder that
 * refused everything would fail too. The dialog helpers supply the same bytes to the truncation
 * and the count tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/res/resource_codec.h"

namespace platform::res {
namespace {

DialogTemplate SampleDialog() {
    DialogTemplate d;
    d.id = 100;
    d.title = "Create New Canvas";
    d.x = 1, d.y = 2, d.cx = 200, d.cy = 100;
    d.styles = {"FS_DLGBORDER"};
    ControlTemplate c;
    c.className = "spinbutton";
    c.id = 105;
    c.text = "x";
    c.styles = {"SPBS_MASTER", "WS_TABSTOP"};
    c.data = {{"min", 0}, {"max", 100}};
    d.controls = {c, c};
    return d;
}

std::vector<uint8_t> EncodeOf(const DialogTemplate& d) {
    ByteWriter w;
    Encode(w, d);
    return w.Bytes();
}

TEST(ResourceCodecTest, EveryTruncationOfARecordIsRefused) {
    const std::vector<uint8_t> bytes = EncodeOf(SampleDialog());
    DialogTemplate back;
    ByteReader whole(bytes.data(), bytes.size());
    ASSERT_TRUE(Decode(whole, &back));
    EXPECT_EQ(back.controls.size(), 2u);
    EXPECT_EQ(back.controls[1].data[1].value, 100);
    // Length stops one short of the full record, so each cut lacks at least the last byte.
    // Together with the extra byte below this pins the rule that a record must fill its input
    // exactly.
    for (size_t length = 0; length < bytes.size(); ++length) {
        ByteReader cut(bytes.data(), length);
        EXPECT_FALSE(Decode(cut, &back)) << length;
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    ByteReader extra(longer.data(), longer.size());
    EXPECT_FALSE(Decode(extra, &back)) << "trailing bytes";
}

TEST(ResourceCodecTest, CountsAndSizesThatCannotFitAreRefused) {
    std::vector<uint8_t> bytes = EncodeOf(SampleDialog());
    // The control count sits after id, title, rectangle and the one style word.
    const size_t count = 4 + 4 + 17 + 16 + 4 + 4 + 12;
    // The sum is byte 61: the title has 17 characters, the rectangle is four 4-byte numbers and
    // the style word has 12 characters, each text behind a 4-byte length. Finding the 2 here
    // proves the offset still fits the layout; byte 61 + 3 is the count's highest, as the low byte
    // comes first.
    ASSERT_EQ(bytes[count], 2);
    bytes[count + 3] = 0x7F;  // about two thousand million controls in a few bytes
    DialogTemplate back;
    ByteReader r(bytes.data(), bytes.size());
    EXPECT_FALSE(Decode(r, &back));

    BitmapResource bitmap;
    bitmap.id = 1, bitmap.width = 3, bitmap.height = 2, bitmap.bitCount = 8;
    // Three pixels of 8 bits take 3 bytes, padded to 4, so two rows need the 8 bytes assigned
    // below.
    bitmap.rowBytes = BitmapRowBytes(3, 8);
    bitmap.bits.assign(8, 0);
    struct Case {
        const char* name;
        void (*damage)(BitmapResource*);
        bool sound;
    };
    // Each damage breaks one rule and keeps the rest consistent. Zero width also clears the row
    // bytes and the bits, so only the width can be at fault; three colours are too many for 1 bit,
    // which can number two.
    const Case cases[] = {
        {"as written", [](BitmapResource*) {}, true},
        {"depth 5", [](BitmapResource* b) { b->bitCount = 5; }, false},
        {"row bytes", [](BitmapResource* b) { b->rowBytes = 3; }, false},
        {"bits short", [](BitmapResource* b) { b->bits.pop_back(); }, false},
        {"zero width", [](BitmapResource* b) { b->width = 0, b->rowBytes = 0, b->bits.clear(); }, false},
        {"palette too big",
         [](BitmapResource* b) { b->bitCount = 1, b->rowBytes = 4, b->palette.assign(3, 0); }, false},
    };
    for (const Case& c : cases) {
        BitmapResource damaged = bitmap;
        c.damage(&damaged);
        ByteWriter w;
        Encode(w, damaged);
        ByteReader reader(w.Bytes().data(), w.Bytes().size());
        BitmapResource back2;
        EXPECT_EQ(Decode(reader, &back2), c.sound) << c.name;
    }
}

TEST(ResourceCodecTest, BundlesFindEntriesAndRefuseDamagedDirectories) {
    std::vector<BundleEntry> entries = {{ResourceType::Dialog, 5, {1, 2}},
                                        {ResourceType::String, 9, {'a'}},
                                        {ResourceType::String, 3, {'b', 'c'}}};
    const std::vector<uint8_t> bundle = EncodeBundle(entries);
    // The entries went in as dialog 5, string 9, string 3; the directory lists them by type, then
    // by id.
    EXPECT_EQ(ListBundle(bundle.data(), bundle.size()),
              (std::vector<ResourceKey>{
                  {ResourceType::String, 3}, {ResourceType::String, 9}, {ResourceType::Dialog, 5}}));
    const uint8_t* data = nullptr;
    size_t length = 0;
    ASSERT_TRUE(FindInBundle(bundle.data(), bundle.size(), ResourceType::String, 3, &data, &length));
    EXPECT_EQ(std::vector<uint8_t>(data, data + length), (std::vector<uint8_t>{'b', 'c'}));
    // Id 5 exists only as a dialog, so the type must match as well as the id.
    EXPECT_FALSE(FindInBundle(bundle.data(), bundle.size(), ResourceType::String, 5, &data, &length));

    std::vector<uint8_t> pastEnd = bundle;
    // A 12-byte header is followed by 16-byte entries, so this is byte 20. After sorting, the
    // first entry is string 3, the one looked up next.
    pastEnd[12 + 8] = 0xF0;  // the first entry's offset
    EXPECT_FALSE(FindInBundle(pastEnd.data(), pastEnd.size(), ResourceType::String, 3, &data, &length));
    EXPECT_TRUE(ListBundle(pastEnd.data(), pastEnd.size()).empty());
    // The cuts leave nothing, one byte less than the header, and 59 bytes, one less than the
    // header with three directory entries.
    for (size_t cut : {0, 11, 12 + 16 * 3 - 1}) {
        EXPECT_TRUE(ListBundle(bundle.data(), cut).empty()) << cut;
        EXPECT_FALSE(FindInBundle(bundle.data(), cut, ResourceType::String, 9, &data, &length)) << cut;
    }
}

}  // namespace
}  // namespace platform::res
