// Word wrapping of help panels.
#include "platform/hlp/help_layout.h"

namespace platform::help {
namespace {

// Turns help paragraphs into lines of positioned text pieces. SplitWords cuts a paragraph's runs
// into words that keep their link, and a LineFiller per paragraph places them on the shared list
// of lines, starting a new line when a word does not fit.
constexpr const char* kListMark = "-";

struct Word {
    std::string text;
    uint32_t link;
    bool glued;  // follows the word before without a space (a link and its punctuation)
};

// spaceBefore carries over from run to run: "see ", the link "Setup" and "." give three words, of
// which only "." is glued. Repeated spaces yield no empty words.
std::vector<Word> SplitWords(const HelpParagraph& paragraph) {
    std::vector<Word> words;
    bool spaceBefore = true;
    for (const HelpRun& run : paragraph.runs) {
        size_t start = 0;
        while (start < run.text.size()) {
            const size_t space = run.text.find(' ', start);
            const size_t end = space == std::string::npos ? run.text.size() : space;
            if (end > start) {
                words.push_back(Word{run.text.substr(start, end - start), run.link, !spaceBefore});
                spaceBefore = false;
            }
            if (space != std::string::npos) spaceBefore = true;
            start = end + 1;
        }
    }
    return words;
}

class LineFiller {
  public:
    LineFiller(std::vector<TextLine>* lines, int32_t left, int32_t width, const MeasureText& measure)
        : lines_(lines), left_(left), right_(width), measure_(measure), space_(measure(" ")) {
        lines_->emplace_back();
    }

    void Add(const Word& word) {
        const int32_t w = measure_(word.text);
        // With a width of 100 and a space of 5, a word of 40 after x 60 would end at 105 and
        // wraps. A glued word or the first on a line stays, even if it overruns.
        if (!word.glued && x_ > left_ && x_ + space_ + w > right_) {
            lines_->emplace_back();
            x_ = left_;
        }
        if (!word.glued && x_ > left_) x_ += space_;
        lines_->back().pieces.push_back(LinePiece{x_, w, word.link, word.text});
        x_ += w;
    }

  private:
    std::vector<TextLine>* lines_;
    int32_t left_, right_;
    const MeasureText& measure_;
    int32_t space_;
    int32_t x_ = left_;
};

}  // namespace

std::vector<TextLine> LayOutParagraphs(const std::vector<HelpParagraph>& paragraphs, int32_t width,
                                       const MeasureText& measure) {
    std::vector<TextLine> lines;
    const int32_t indent = measure(kListMark) + 2 * measure(" ");
    const HelpParagraph* previous = nullptr;
    for (const HelpParagraph& paragraph : paragraphs) {
        const bool listItem = paragraph.kind == HelpParagraphKind::ListItem;
        if (previous != nullptr && !(listItem && previous->kind == HelpParagraphKind::ListItem))
            lines.emplace_back();
        LineFiller filler(&lines, listItem ? indent : 0, width, measure);
        // Placed directly, not through Add, so x_ stays at the indent and the first word gets no
        // space before it.
        if (listItem) lines.back().pieces.push_back(LinePiece{0, measure(kListMark), 0, kListMark});
        for (const Word& word : SplitWords(paragraph)) filler.Add(word);
        previous = &paragraph;
    }
    return lines;
}

}  // namespace platform::help
