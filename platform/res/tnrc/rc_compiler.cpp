/*
 * Compiles scripts line by line. CompileFile passes lines to CompileLine, which opens a block at a
 * top-level keyword and hands the lines inside it to that block's handler; EndBlock then encodes
 * the finished menu, table or dialog into entries_. Faults go through Error, which takes its
 * position from at_, so at_ must be right before a fault is reported. Definitions and references
 * pile up across scripts, so CheckReferences belongs after the last CompileFile.
 */
#include "platform/res/tnrc/rc_compiler.h"

#include <fstream>

#include "platform/res/tnrc/rc_values.h"

namespace tnrc {

using platform::ResourceType;

namespace {

const char* KindName(ResourceType type) {
    switch (type) {
        case ResourceType::String:
            return "string";
        case ResourceType::Menu:
            return "menu";
        case ResourceType::AccelTable:
            return "accelerator table";
        case ResourceType::Dialog:
            return "dialog";
        case ResourceType::HelpTable:
            return "help table";
        case ResourceType::HelpSubtable:
            return "help subtable";
        case ResourceType::Pointer:
            return "pointer";
        case ResourceType::Icon:
            return "icon";
        case ResourceType::Bitmap:
            return "bitmap";
    }
    return "resource";
}

// Keywords match exactly, in capitals. A word added here also needs a branch in StartBlock, whose
// last else takes whatever is left as HELPSUBTABLE.
bool IsTopKeyword(const std::string& word) {
    for (const char* keyword : {"STRINGTABLE", "MENU", "ACCELTABLE", "DIALOG", "HELPTABLE", "HELPSUBTABLE",
                                "POINTER", "ICON", "BITMAP"}) {
        if (word == keyword) return true;
    }
    return false;
}

}  // namespace

std::string Where(const SourcePos& pos) {
    return pos.file + ":" + std::to_string(pos.line);
}

void ResourceCompiler::CompileFile(const std::string& path) {
    at_ = SourcePos{path, 0};
    std::ifstream in(path);
    if (!in) {
        Error("cannot read the file");
        return;
    }
    inputs_.push_back(path);
    // Keeps the slash: "res/app/main.rc" gives "res/app/", and a bare "main.rc" gives an empty
    // directory.
    const size_t slash = path.find_last_of('/');
    directory_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    block_ = Block::None;
    std::string line;
    while (std::getline(in, line)) {
        ++at_.line;
        CompileLine(line);
    }
    if (block_ != Block::None) {
        // The fault is reported where the block began, since the end of the file says little about
        // which END is missing. The block's record is not emitted.
        at_ = blockStart_;
        Error(blockName_ + " has no END");
        block_ = Block::None;
    }
}

void ResourceCompiler::CompileLine(const std::string& line) {
    Tokens t;
    std::string error;
    if (!TokenizeLine(line, &t, &error)) return Error(error);
    if (t.empty()) return;
    const bool word = t[0].kind == Token::Kind::Word;
    if (block_ == Block::None) {
        if (word && t[0].value == "END") return Error("END without a block to end");
        if (!word || !IsTopKeyword(t[0].value)) return Error("unknown keyword '" + t[0].value + "'");
        return StartBlock(t);
    }
    // The open block stays open after this error, so the lines that follow still go to its
    // handler. A keyword in double quotes is text, not a word, and does not count.
    if (word && IsTopKeyword(t[0].value)) {
        return Error(t[0].value + " inside " + blockName_ + " (is its END missing?)");
    }
    switch (block_) {
        case Block::StringTable:
            return StringLine(t);
        case Block::Menu:
            return MenuLine(t);
        case Block::AccelTable:
            return AccelLine(t);
        case Block::Dialog:
            return ControlLine(t);
        case Block::HelpTable:
            return HelpTableLine(t);
        case Block::HelpSubtable:
            return HelpSubtableLine(t);
        case Block::Image:
            return ImageLine(t);
        case Block::None:
            return;
    }
}

// Enters the block even when its header is faulty, so that its lines are not taken for
// top-level ones; a faulty header has been reported and nothing will be written.
void ResourceCompiler::StartBlock(const Tokens& t) {
    const std::string& keyword = t[0].value;
    blockStart_ = at_;
    // The second token is added as written, even if it is no valid id, so messages can name the
    // block: "MENU 1".
    blockName_ = keyword + (t.size() > 1 ? " " + t[1].value : "");
    if (keyword == "STRINGTABLE") {
        Arity(t, 1);
        block_ = Block::StringTable;
        return;
    }
    if (keyword == "DIALOG") return StartDialog(t);
    if (keyword == "POINTER") return StartImage(ResourceType::Pointer, t);
    if (keyword == "ICON") return StartImage(ResourceType::Icon, t);
    if (keyword == "BITMAP") return StartImage(ResourceType::Bitmap, t);

    uint32_t id = 0;
    // Arity runs only if the id is good, so a faulty header brings one error. The id stays 0 then,
    // and nothing is defined under it.
    const bool header = ResourceId(t, 1, &id) && Arity(t, 2);
    ResourceType type = ResourceType::HelpSubtable;
    if (keyword == "MENU") {
        menu_ = platform::MenuTemplate{id, {}};
        // Submenus left open by an earlier, faulty menu must not carry over into this one.
        openSubmenus_.clear();
        menuItemLines_.clear();
        block_ = Block::Menu;
        type = ResourceType::Menu;
    } else if (keyword == "ACCELTABLE") {
        accel_ = platform::AccelTable{id, {}};
        block_ = Block::AccelTable;
        type = ResourceType::AccelTable;
    } else if (keyword == "HELPTABLE") {
        helpTable_ = platform::HelpTable{id, {}};
        block_ = Block::HelpTable;
        type = ResourceType::HelpTable;
    } else {
        helpSubtable_ = platform::HelpSubtable{id, {}};
        block_ = Block::HelpSubtable;
    }
    if (header) Define(type, id);
}

// Called at END of a block, with the block's record complete.
void ResourceCompiler::EndBlock() {
    switch (block_) {
        case Block::Menu:
            Emit(ResourceType::Menu, menu_);
            break;
        case Block::AccelTable:
            Emit(ResourceType::AccelTable, accel_);
            break;
        case Block::Dialog:
            Emit(ResourceType::Dialog, dialog_);
            // The move leaves namedDialog_ in no particular state; StartDialog assigns a new one
            // before it is used again.
            if (!namedDialog_.name.empty()) namedDialogs_.push_back(std::move(namedDialog_));
            break;
        case Block::HelpTable:
            Emit(ResourceType::HelpTable, helpTable_);
            break;
        case Block::HelpSubtable:
            Emit(ResourceType::HelpSubtable, helpSubtable_);
            break;
        // These blocks have no record to emit here, only a state to leave.
        case Block::StringTable:
        case Block::Image:
        case Block::None:
            break;
    }
    block_ = Block::None;
}

// The type of the record picks the Encode overload, and the entry takes its id from the record
// itself.
template <typename Record>
void ResourceCompiler::Emit(ResourceType type, const Record& record) {
    platform::res::ByteWriter w;
    platform::res::Encode(w, record);
    entries_.push_back(platform::res::BundleEntry{type, record.id, std::move(w.Bytes())});
}
// The template's body is visible only in this source file, so the record types that EndBlock does
// not use are instantiated here for callers elsewhere.
template void ResourceCompiler::Emit(ResourceType, const platform::PointerResource&);
template void ResourceCompiler::Emit(ResourceType, const platform::BitmapResource&);

// Only records the message; the caller decides whether to give up the line, and compiling goes on.
void ResourceCompiler::Error(const std::string& message) {
    errors_.push_back(Where(at_) + ": " + message);
}

// Ids are unique within a type, so menu 1 and dialog 1 can stand together. A failed emplace leaves
// the first position in place, so a third definition is also reported against the first.
bool ResourceCompiler::Define(ResourceType type, uint32_t id) {
    const auto [it, added] = defined_.emplace(std::make_pair(type, id), at_);
    if (!added) {
        Error(std::string("duplicate ") + KindName(type) + " id " + std::to_string(id) +
              " (first defined at " + Where(it->second) + ")");
    }
    return added;
}

// Nothing is looked up yet, because the resource may be defined further down or in a later script.
// The position is kept for the message.
void ResourceCompiler::Refer(ResourceType type, uint32_t id, const std::string& by) {
    references_.push_back({{type, id}, {at_, by}});
}

void ResourceCompiler::CheckReferences() {
    for (const auto& [key, source] : references_) {
        if (defined_.count(key) > 0) continue;
        // Error reports at at_, so it is moved back to the line that made the reference.
        at_ = source.first;
        Error(source.second + " names " + KindName(key.first) + " " + std::to_string(key.second) +
              ", which is not defined");
    }
}

// Reads token i as a number from min to max, both included. A number in double quotes is refused,
// as it is text. On failure the error is already reported, so callers just return.
bool ResourceCompiler::Number(const Tokens& t, size_t i, int64_t min, int64_t max, const char* what,
                              int64_t* value) {
    if (i >= t.size()) {
        Error(std::string("missing ") + what);
        return false;
    }
    if (t[i].kind != Token::Kind::Word || !ParseNumber(t[i].value, min, max, value)) {
        Error(std::string("bad number '") + t[i].value + "' for " + what + " (" + std::to_string(min) +
              " to " + std::to_string(max) + ")");
        return false;
    }
    return true;
}

bool ResourceCompiler::ResourceId(const Tokens& t, size_t i, uint32_t* id) {
    int64_t value = 0;
    if (!Number(t, i, 1, 65535, "the resource id", &value)) return false;
    *id = static_cast<uint32_t>(value);
    return true;
}

bool ResourceCompiler::TextAt(const Tokens& t, size_t i, const char* what, std::string* text) {
    if (i >= t.size() || t[i].kind != Token::Kind::Text) {
        // The offending token is quoted only if there is one; at the end of the line the message
        // stops after "double quotes".
        Error(std::string("expected ") + what + " in double quotes" +
              (i < t.size() ? ", not '" + t[i].value + "'" : ""));
        return false;
    }
    *text = t[i].value;
    return true;
}

// count includes the keyword: "MENU 1 2" with count 2 reports '2'. Only surplus tokens are caught
// here; missing ones are left to the functions that read them.
bool ResourceCompiler::Arity(const Tokens& t, size_t count) {
    if (t.size() <= count) return true;
    Error("unexpected '" + t[count].value + "' after " + t[0].value);
    return false;
}

}  // namespace tnrc
