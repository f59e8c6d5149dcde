// Pointers, icons and bitmaps: inline pixel art blocks or PNG files.
#include <sys/stat.h>

#include <algorithm>

#include "platform/res/tnrc/rc_compiler.h"
#include "platform/res/tnrc/rc_values.h"

namespace tnrc {

using platform::ResourceType;

// A name starting with "/" is used as it stands. Any other is appended to directory_ by plain
// concatenation, so directory_ has to bring its own trailing slash.
std::string ResourceCompiler::ResolveFile(const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : directory_ + name;
}

// POINTER id HOTSPOT x y [FILE "name.png"] | ICON id [FILE "name.png"] | BITMAP id [DEPTH n] [FILE
// "name.png"]
void ResourceCompiler::StartImage(ResourceType type, const Tokens& t) {
    // Starts from a blank spec, so that the rows, palette, hot spot and depth of the image before
    // cannot leak into this one.
    image_ = ImageSpec{};
    image_.type = type;
    // A header naming a FILE is the whole image, even when it is faulty; otherwise a block follows.
    const bool oneLine = std::any_of(t.begin(), t.end(), [](const Token& token) {
        return token.kind == Token::Kind::Word && token.value == "FILE";
    });
    // Settled before any check below can return, so that a faulty header still leaves block_ right
    // for the lines that follow it.
    block_ = oneLine ? Block::None : Block::Image;
    if (!ResourceId(t, 1, &image_.id)) return;
    std::string file;
    bool hotspot = false;
    // Each option moves i past its own operands. With HOTSPOT at index 2 the coordinates are at 3
    // and 4, and the next option is looked for at 5.
    for (size_t i = 2; i < t.size(); ++i) {
        const std::string& word = t[i].value;
        int64_t a = 0, b = 0;
        // The type is part of the test, so HOTSPOT on an ICON or BITMAP falls through to the
        // unknown option error, as does DEPTH on anything but a BITMAP.
        if (word == "HOTSPOT" && type == ResourceType::Pointer) {
            if (!Number(t, i + 1, 0, 4095, "the hot spot's x", &a) ||
                !Number(t, i + 2, 0, 4095, "the hot spot's y", &b)) {
                return;
            }
            image_.xHotspot = static_cast<int32_t>(a);
            image_.yHotspot = static_cast<int32_t>(b);
            hotspot = true;
            i += 2;
        } else if (word == "DEPTH" && type == ResourceType::Bitmap) {
            if (!Number(t, ++i, 1, 24, "the bit depth", &a)) return;
            if (a != 1 && a != 4 && a != 8 && a != 24) return Error("the bit depth must be 1, 4, 8 or 24");
            image_.bitCount = static_cast<uint16_t>(a);
        } else if (word == "FILE") {
            if (!TextAt(t, ++i, "the file name", &file)) return;
        } else {
            return Error("unknown " + t[0].value + " option '" + word + "'");
        }
    }
    // A flag is needed here because 0 0 is a valid hot spot and cannot stand for a missing one.
    if (type == ResourceType::Pointer && !hotspot) return Error("a POINTER needs a HOTSPOT x y");
    // Without a file the header ends here; the picture then comes row by row through ImageLine.
    if (!Define(type, image_.id) || file.empty()) return;

    const std::string path = ResolveFile(file);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Error("file not found: \"" + file + "\"");
    // Several images may share one PNG, but its path is listed once.
    if (std::find(inputs_.begin(), inputs_.end(), path) == inputs_.end()) inputs_.push_back(path);
    RgbaImage image;
    std::string error;
    if (!ReadPngFile(path, &image, &error)) return Error(error);
    FinishImage(image);
}

// COLOR "c" RRGGBB | COLOR "c" TRANSPARENT | "row" | END
void ResourceCompiler::ImageLine(const Tokens& t) {
    const std::string& word = t[0].value;
    // The token's kind is tested before its value because the quotes are already gone: a quoted
    // "END" is a row of three pixels, not the end of the block.
    if (t[0].kind == Token::Kind::Text) {
        if (!Arity(t, 1)) return;
        const auto& rows = image_.art.rows;
        // The first row sets the width. After a row of 16, one of 15 is reported and not stored.
        if (!rows.empty() && word.size() != rows.front().size()) {
            return Error("this row is " + std::to_string(word.size()) + " pixels wide, the first " +
                         std::to_string(rows.front().size()));
        }
        image_.art.rows.push_back(word);
        return;
    }
    if (word == "END") {
        if (!Arity(t, 1)) return;
        // The block is closed before the art is converted, so a failed conversion does not leave
        // it open.
        block_ = Block::None;
        RgbaImage image;
        std::string error;
        if (!ArtToRgba(image_.art, &image, &error)) return Error(blockName_ + ": " + error);
        return FinishImage(image);
    }
    if (word != "COLOR")
        return Error("unknown image keyword '" + word + "' (COLOR, a row in double quotes, or END)");
    std::string pixel;
    if (!TextAt(t, 1, "the pixel character", &pixel) || !Arity(t, 3)) return;
    // The size counts bytes, so a character that takes several bytes in UTF-8 is refused too.
    if (pixel.size() != 1 || pixel[0] == ' ') return Error("a pixel character must be one visible character");
    // The TRANSPARENT branch relies on this starting value; ParseColour overwrites it for an
    // RRGGBB word.
    uint32_t colour = kTransparent;
    if (t.size() < 3) return Error("missing the colour (RRGGBB or TRANSPARENT)");
    if (t[2].value == "TRANSPARENT") {
        if (image_.type == ResourceType::Bitmap) return Error("a BITMAP cannot have TRANSPARENT pixels");
    } else if (!ParseColour(t[2].value, &colour)) {
        return Error("bad colour '" + t[2].value + "' (RRGGBB in hexadecimal, or TRANSPARENT)");
    }
    const auto same = [&](const std::pair<char, uint32_t>& p) { return p.first == pixel[0]; };
    // Only the character must be unique; two characters may stand for the same colour.
    if (std::any_of(image_.art.palette.begin(), image_.art.palette.end(), same)) {
        return Error("pixel character '" + pixel + "' given twice");
    }
    image_.art.palette.emplace_back(pixel[0], colour);
}

// Last step for both sources, the PNG read by StartImage and the art closed in ImageLine. The id,
// depth and hot spot come from image_, so StartImage must have filled it for this same image.
void ResourceCompiler::FinishImage(const RgbaImage& image) {
    std::string error;
    if (image_.type == ResourceType::Bitmap) {
        platform::BitmapResource bitmap;
        bitmap.id = image_.id;
        std::vector<uint32_t> palette;
        // Keeps the colours in the order of the COLOR lines. An image from a PNG has no such lines
        // and passes an empty palette.
        for (const auto& entry : image_.art.palette) palette.push_back(entry.second);
        if (!MakeBitmap(image, image_.bitCount, palette, &bitmap, &error))
            return Error(blockName_ + ": " + error);
        return Emit(ResourceType::Bitmap, bitmap);
    }
    platform::PointerResource pointer;
    pointer.id = image_.id;
    if (!MakePointer(image, image_.xHotspot, image_.yHotspot, &pointer, &error)) {
        return Error(blockName_ + ": " + error);
    }
    // Icons are built as pointers too, but carry no hot spot, so whatever MakePointer stored is
    // cleared.
    if (image_.type == ResourceType::Icon) pointer.xHotspot = pointer.yHotspot = 0;
    Emit(image_.type, pointer);
}

}  // namespace tnrc
