// Compiles help sources (see help_source.h) into a help library.
#include <charconv>

#include "platform/hlp/tnhlpc/help_source.h"

namespace platform {
namespace {

// Reads help sources line by line into panels of paragraphs and text runs, and builds a library
// from them. AddSource may run for several sources, and the panels, links and errors add up across
// them. HandleLine sorts lines into directives, which open and close panels, and text, which
// ParseRuns splits into plain and link runs for the open panel. Errors are collected and reading
// goes on, so one pass can report many. Finish has to come last: links may point to panels defined
// later or in another source, so their targets are checked only there.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits off the first word.
std::string_view FirstWord(std::string_view s, std::string_view* rest) {
    // With a single word, end is npos: substr then takes all of s, and rest is empty.
    const size_t end = s.find_first_of(" \t");
    *rest = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    return s.substr(0, end);
}

// Accepts a plain decimal number that fills the whole string. "12x", "-5", " 7" and 4294967296 all
// fail. 0 is refused because it marks plain text in a run and "not given" for the special panels.
bool ParsePanelId(std::string_view s, uint32_t* id) {
    if (s.empty()) return false;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), *id);
    return result.ec == std::errc{} && result.ptr == s.data() + s.size() && *id != 0;
}

// UTF-8 to Latin-1; false (and the offending text in error) when a character does not fit.
bool ToLatin1(std::string_view in, std::string* out, std::string* error) {
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < in.size() &&
                   (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
            out->push_back(
                static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(in[++i]) & 0x3F)));
        } else {
            *error = "a character outside Latin-1 (or not UTF-8)";
            return false;
        }
    }
    return true;
}

// Merges into the last run when that is plain too, so two plain runs never follow each other, and
// empty text adds no run.
void AppendPlain(std::vector<HelpRun>* runs, const std::string& text) {
    if (text.empty()) return;
    if (!runs->empty() && runs->back().link == 0) {
        runs->back().text += text;
    } else {
        runs->push_back(HelpRun{0, text});
    }
}

}  // namespace

void HelpSourceCompiler::AddSource(std::string_view text, const std::string& fileName) {
    here_ = Place{fileName, 0};
    open_ = nullptr;
    inParagraph_ = false;
    size_t start = 0;
    // Using <= gives text after the last newline its turn. When the source ends in a newline, this
    // adds one empty line, which does no more than end a paragraph.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++here_.line;
        HandleLine(text.substr(start, end - start));
        start = end + 1;
    }
    // Reported at the PANEL line, where the mistake is easier to find than at the end of the
    // source.
    if (open_) FailAt(definedAt_[open_->id], "panel " + std::to_string(open_->id) + " has no END");
    open_ = nullptr;
}

void HelpSourceCompiler::HandleLine(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.empty()) {
        inParagraph_ = false;
        return;
    }
    // Leaves inParagraph_ alone, so a paragraph continues across a comment line.
    if (line.front() == '#') return;
    std::string_view rest;
    const std::string_view keyword = FirstWord(line, &rest);
    // PANEL and END count as directives even inside a panel, so a missing END is noticed at the
    // next PANEL. CONTENTS and USINGHELP are ordinary words there and may start a line of text.
    if (keyword == "PANEL" || keyword == "END" ||
        (!open_ && (keyword == "CONTENTS" || keyword == "USINGHELP"))) {
        HandleDirective(keyword, rest);
    } else if (!open_) {
        Fail("text outside a panel");
    } else {
        AddTextLine(line);
    }
}

void HelpSourceCompiler::HandleDirective(std::string_view keyword, std::string_view rest) {
    if (keyword == "PANEL") {
        if (open_) Fail("panel " + std::to_string(open_->id) + " has no END before the next PANEL");
        StartPanel(rest);
    } else if (keyword == "END") {
        if (!rest.empty()) Fail("END takes nothing after it");
        if (!open_) Fail("END without PANEL");
        EndPanel();
    } else if (keyword == "CONTENTS") {
        SetSpecialPanel(keyword, rest, &contents_, &contentsAt_);
    } else {
        SetSpecialPanel(keyword, rest, &usingHelp_, &usingHelpAt_);
    }
}

void HelpSourceCompiler::StartPanel(std::string_view rest) {
    // Closed first, so each early return below leaves no panel open.
    open_ = nullptr;
    std::string_view titlePart;
    const std::string_view idText = FirstWord(rest, &titlePart);
    uint32_t id = 0;
    if (!ParsePanelId(idText, &id)) return Fail("PANEL needs a panel id from 1 to 4294967295");
    // Two quotes and at least one character between them; the length test also stops a lone quote
    // from matching as both front and back.
    if (titlePart.size() < 3 || titlePart.front() != '"' || titlePart.back() != '"') {
        return Fail("PANEL needs a title in double quotes");
    }
    std::string title, error;
    if (!ToLatin1(titlePart.substr(1, titlePart.size() - 2), &title, &error)) return Fail(error);
    if (const auto it = definedAt_.find(id); it != definedAt_.end()) {
        return Fail("panel " + std::to_string(id) + " is defined twice (first at " + it->second.file + ":" +
                    std::to_string(it->second.line) + ")");
    }
    // Recorded only once all checks have passed, so a refused PANEL line does not claim its id.
    definedAt_[id] = here_;
    // The pointer stays valid while other panels are added, since a std::map does not move its
    // elements.
    open_ = &panels_[id];
    open_->id = id;
    open_->title = title;
    inParagraph_ = false;
}

void HelpSourceCompiler::EndPanel() {
    if (open_ && open_->paragraphs.empty()) Fail("panel " + std::to_string(open_->id) + " has no text");
    open_ = nullptr;
    inParagraph_ = false;
}

void HelpSourceCompiler::AddTextLine(std::string_view line) {
    const bool listItem = line.size() >= 2 && line[0] == '-' && line[1] == ' ';
    std::vector<HelpRun> runs;
    // Parsed before the panel is changed, so a refused line adds nothing to it.
    if (!ParseRuns(listItem ? Trim(line.substr(2)) : line, &runs)) return;
    if (listItem || !inParagraph_) {
        open_->paragraphs.push_back(
            HelpParagraph{listItem ? HelpParagraphKind::ListItem : HelpParagraphKind::Text, {}});
    } else {
        // The line break becomes a space. "See [this](7)" followed by "now" gives the runs "See ",
        // the link "this" and " now".
        AppendPlain(&open_->paragraphs.back().runs, " ");
    }
    std::vector<HelpRun>& target = open_->paragraphs.back().runs;
    for (HelpRun& run : runs) {
        if (run.link == 0) {
            AppendPlain(&target, run.text);
        } else {
            target.push_back(std::move(run));
        }
    }
    inParagraph_ = true;
}

// Splits a line into plain text and links "[text](id)".
bool HelpSourceCompiler::ParseRuns(std::string_view text, std::vector<HelpRun>* runs) {
    std::string utf8;
    bool inLink = false;
    size_t i = 0;
    // Turns the text gathered so far into a run, a link if an id is given, and starts afresh. The
    // conversion waits until here because the loop works on single bytes, and a UTF-8 character
    // may take several.
    auto flush = [&](uint32_t link) {
        std::string latin1, error;
        if (!ToLatin1(utf8, &latin1, &error)) return Refuse(error);
        if (link != 0) {
            runs->push_back(HelpRun{link, latin1});
        } else {
            AppendPlain(runs, latin1);
        }
        utf8.clear();
        return true;
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash before any other character is kept as it is.
        if (c == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '[' || text[i + 1] == ']' || text[i + 1] == '\\')) {
            utf8.push_back(text[++i]);
        } else if (c == '[' && !inLink) {
            if (!flush(0)) return false;
            inLink = true;
        } else if (c == '[') {
            return Refuse("a link inside a link");
        } else if (c == ']' && inLink) {
            const size_t close = text.find(')', i);
            uint32_t id = 0;
            // The tests run in this order so that substr is reached only with "(" right after "]"
            // and a ")" beyond it. "[this]()" passes an empty id, which ParsePanelId refuses.
            if (i + 1 >= text.size() || text[i + 1] != '(' || close == std::string_view::npos ||
                !ParsePanelId(text.substr(i + 2, close - i - 2), &id)) {
                return Refuse("a link needs (panel id) after its text");
            }
            if (utf8.empty()) return Refuse("a link without text");
            if (!flush(id)) return false;
            // Noted with its place, so that Finish can report a missing target at the line holding
            // the link.
            links_.push_back(PendingLink{id, here_});
            inLink = false;
            // Continues after the ")", as the loop's own increment steps past it.
            i = close;
        } else if (c == ']') {
            return Refuse("']' without '['; write \\] for the character");
        } else {
            utf8.push_back(c);
        }
    }
    if (inLink) return Refuse("a link's text is not closed with ']'");
    return flush(0);
}

void HelpSourceCompiler::SetSpecialPanel(std::string_view keyword, std::string_view rest, uint32_t* panel,
                                         Place* place) {
    uint32_t id = 0;
    if (!ParsePanelId(rest, &id))
        return Fail(std::string(keyword) + " needs a panel id from 1 to 4294967295");
    // The first value stays in force. 0 can mean "not given yet" because ParsePanelId never
    // accepts it.
    if (*panel != 0) return Fail(std::string(keyword) + " is given twice");
    *panel = id;
    *place = here_;
}

void HelpSourceCompiler::CheckSpecialPanel(const char* keyword, uint32_t panel, const Place& place) {
    if (panel == 0) {
        errors_.push_back(HelpSourceError{"", 0, std::string("no source gives ") + keyword});
    } else if (!panels_.count(panel)) {
        FailAt(place,
               std::string(keyword) + " names panel " + std::to_string(panel) + ", which is not defined");
    }
}

bool HelpSourceCompiler::Finish(HelpLibrary* library) {
    for (const PendingLink& link : links_) {
        if (!panels_.count(link.panel)) {
            FailAt(link.place, "a link to panel " + std::to_string(link.panel) + ", which is not defined");
        }
    }
    CheckSpecialPanel("CONTENTS", contents_, contentsAt_);
    CheckSpecialPanel("USINGHELP", usingHelp_, usingHelpAt_);
    // Any error, from reading or from the checks above, leaves *library untouched.
    if (!errors_.empty()) return false;
    *library = HelpLibrary{contents_, usingHelp_, {}};
    // The map is sorted by id, so the library's panels come out in ascending order whatever the
    // order of the sources.
    for (auto& [id, panel] : panels_) library->panels.push_back(panel);
    return true;
}

bool HelpSourceCompiler::Refuse(const std::string& message) {
    Fail(message);
    return false;
}

void HelpSourceCompiler::Fail(const std::string& message) {
    FailAt(here_, message);
}

void HelpSourceCompiler::FailAt(const Place& place, const std::string& message) {
    errors_.push_back(HelpSourceError{place.file, place.line, message});
}

}  // namespace platform
