// The EPS writer: an Encapsulated PostScript file of the canvas as a DeviceCMYK image, its pixels
// as one line of hexadecimal text, each row converted by the separation engine. The screen,
// colour-space, dictionary and pixel writers send their text to a PostScriptOutput, so that a print
// job can take the same text as a file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace output {

using shell::PostScriptOptions;

// printf-style text of at most 255 characters, for the numbers of a PostScript program.
std::string FormatText(const char* format, auto... values) {
    char text[256];
    const int length = std::snprintf(text, sizeof text, format, values...);
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

class PostScriptOutput {
  public:
    // Sends the text on; false once any send failed.
    virtual bool Send(const char* text, size_t length) = 0;
    bool Send(const std::string& text) { return Send(text.data(), text.size()); }

  protected:
    ~PostScriptOutput() = default;
};

// The text written to an open file.
class PostScriptFile final : public PostScriptOutput {
  public:
    explicit PostScriptFile(int fd) : fd_(fd) {}
    using PostScriptOutput::Send;
    bool Send(const char* text, size_t length) override;

  private:
    int fd_;
    bool failed_ = false;
};

// Writes the canvas as EPS to the open file; path gives its title. Stores the printed size in
// points into the program's PostScript options (scaleX, scaleY); every other setting comes from
// the save operation's copy of the block. 0, -2 (no memory: the file is ended without pixels) or
// -17 (a write failed or the save was stopped).
int32_t WriteEpsFile(canvas::CanvasRecord* canvas, const char* path, int fd,
                     shell::OperationParameterBlock* block);

// The document's comments: version, creator, date, bounding box, language level, title, colours.
std::string DscHeaderText(const char* path, const PostScriptOptions& options);
// The custom halftone screens, or nothing unless customScreen is set.
std::string HalftoneScreensText(const PostScriptOptions& options);
std::string CmykColorSpaceText();
std::string ImageDictionaryText(const canvas::CanvasRecord& canvas, const PostScriptOptions& options);
// The pixel text of every row, bottom row first: page set-up, printer gamma, separation, and for a
// composite the black folded into the inks. 0, -2 or -17 as WriteEpsFile.
int32_t WriteImageDataHex(canvas::CanvasRecord* canvas, PostScriptOutput& out,
                          const shell::OperationParameterBlock* block);

// The procedure of a spot-function name (a field of size bytes); a name that is none of them gets
// the default's.
std::string SpotProcedure(const char* name, size_t size);

// 72 points to the program's 25.6 mm inch.
constexpr double kPointsPerMillimetre = 2.8125;

// Millimetres to whole points, in 32 bits.
int32_t MillimetresToPoints(float millimetres);

// The canvas's printed size in points (72 to the program's 25.6 mm inch), in 32-bit integers.
void ComputeEpsScale(const canvas::CanvasRecord& canvas, int32_t* scaleX, int32_t* scaleY);
// The text with its control characters removed, for comments and job names.
std::string WithoutControlCharacters(const std::string& text);

}  // namespace output
