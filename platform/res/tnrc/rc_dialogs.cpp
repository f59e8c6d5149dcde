// Dialog templates and their controls, and the names the id header gives them.
#include <algorithm>

#include "platform/res/tnrc/rc_compiler.h"
#include "platform/res/tnrc/rc_values.h"

namespace tnrc {

using platform::ResourceType;

namespace {

bool IsStandardClass(const std::string& word) {
    return std::any_of(std::begin(platform::kStandardControlClasses),
                       std::end(platform::kStandardControlClasses),
                       [&](const char* name) { return word == name; });
}

}  // namespace

// Reads four tokens from t[i] on. Positions may be negative, down to -32768, while sizes start at
// 0. The outputs are written only once all four numbers are good.
bool ResourceCompiler::Rectangle(const Tokens& t, size_t i, int32_t* x, int32_t* y, int32_t* cx,
                                 int32_t* cy) {
    int64_t v[4] = {};
    const char* what[4] = {"x", "y", "the width", "the height"};
    for (int k = 0; k < 4; ++k) {
        const int64_t min = k < 2 ? -32768 : 0;
        if (!Number(t, i + k, min, 32767, what[k], &v[k])) return false;
    }
    *x = static_cast<int32_t>(v[0]);
    *y = static_cast<int32_t>(v[1]);
    *cx = static_cast<int32_t>(v[2]);
    *cy = static_cast<int32_t>(v[3]);
    return true;
}

// Reads the optional name at t[*i], a word where the grammar has a text next, and moves *i past
// it. A word that is no name is reported, and still kept, so that the controls named after it
// bring no further errors.
bool ResourceCompiler::OptionalName(const Tokens& t, size_t* i, std::string* name) {
    // A text or the end of the line means no name was given, which is no error here; the caller's
    // next check deals with what stands there.
    if (*i >= t.size() || t[*i].kind != Token::Kind::Word) return true;
    *name = t[(*i)++].value;
    if (IsName(*name)) return true;
    Error("'" + *name + "' is not a name (a capital letter, then letters and digits)");
    return false;
}

// Dialog names are unique across all scripts, so StartDialog does not clear dialogNames_ as it
// does the control names.
void ResourceCompiler::NameDialog(const std::string& name) {
    const auto [it, added] = dialogNames_.emplace(name, at_);
    if (!added) Error("duplicate dialog name " + name + " (first at " + Where(it->second) + ")");
}

// Checks a control's name and adds it to the dialog's list for the id header. The tests run in
// order and only the first fault is reported. Callers read ids up to 65535, so after the test for
// negative ones the id fits uint16_t.
bool ResourceCompiler::NameControl(const std::string& name, int32_t id) {
    std::string fault;
    if (namedDialog_.name.empty()) {
        fault = "control " + name + " is named, but " + blockName_ + " has no name";
    } else if (id < 0) {
        fault = "control " + name + " has no id to name";
    } else if (name == kDialogIdName) {
        // The header puts k before names, so a control called Dialog would clash with the dialog's
        // own kDialog.
        fault = std::string("the name ") + kDialogIdName + " is the dialog's own id";
    } else if (const auto it = controlNameLines_.find(name); it != controlNameLines_.end()) {
        fault = "duplicate control name " + name + " in " + blockName_ + " (first at line " +
                std::to_string(it->second) + ")";
    }
    if (!fault.empty()) {
        Error(fault);
        return false;
    }
    // The line alone is enough for the message, as a block cannot run on into another file.
    controlNameLines_.emplace(name, at_.line);
    namedDialog_.controls.push_back(NamedControl{name, static_cast<uint16_t>(id)});
    return true;
}

// DIALOG id [Name] "title" x y cx cy [STYLE ...]
void ResourceCompiler::StartDialog(const Tokens& t) {
    // The state is reset and the block entered before the header is checked, so a faulty header
    // cannot leave the last dialog's controls, names or ids behind.
    dialog_ = platform::DialogTemplate{};
    namedDialog_ = NamedDialog{};
    controlNameLines_.clear();
    controlIds_.clear();
    block_ = Block::Dialog;
    size_t at = 2;
    // Read ahead of the condition below, so a bad name and a bad id are both reported. A name
    // moves the title from token 2 to 3, the rectangle to 4 to 7 and the styles to 8 on.
    const bool named = OptionalName(t, &at, &namedDialog_.name);
    if (!ResourceId(t, 1, &dialog_.id) || !named || !TextAt(t, at, "the dialog's title", &dialog_.title) ||
        !Rectangle(t, at + 1, &dialog_.x, &dialog_.y, &dialog_.cx, &dialog_.cy)) {
        return;
    }
    for (size_t i = at + 5; i < t.size(); ++i) {
        if (t[i].kind != Token::Kind::Word || !IsStyleWord(t[i].value)) {
            return Error("'" + t[i].value + "' is not a style word");
        }
        dialog_.styles.push_back(t[i].value);
    }
    // A duplicate id stops here, before the dialog's name is registered.
    if (!Define(ResourceType::Dialog, dialog_.id)) return;
    namedDialog_.id = dialog_.id;
    if (!namedDialog_.name.empty()) NameDialog(namedDialog_.name);
}

// CONTROL class id [Name] "text" x y cx cy [STYLE ...] [key=value ...]
void ResourceCompiler::ControlLine(const Tokens& t) {
    if (t[0].kind == Token::Kind::Word && t[0].value == "END") {
        if (Arity(t, 1)) EndBlock();
        return;
    }
    if (t[0].kind == Token::Kind::Word && t[0].value == "ID") return IdLine(t);
    if (t[0].kind != Token::Kind::Word || t[0].value != "CONTROL") {
        return Error("unknown dialog keyword '" + t[0].value + "' (CONTROL, ID or END)");
    }
    platform::ControlTemplate control;
    if (t.size() < 2) return Error("missing the control's class");
    control.className = t[1].value;
    // A bare word must be one of the standard classes, which catches misspellings. A class in
    // double quotes is taken as written, since it cannot be checked here.
    if (t[1].kind == Token::Kind::Word && !IsStandardClass(control.className)) {
        return Error("unknown control class '" + control.className +
                     "' (a class the program registers is written in double quotes)");
    }
    if (control.className.empty()) return Error("empty control class");
    int64_t id = 0;
    size_t at = 3;
    std::string name;
    // Reads left to right and stops at the first fault. In CONTROL "Gauge" 10 Level "" 5 5 40 14
    // the name moves at from 3 to 4, so the rectangle is tokens 5 to 8 and options start at 9;
    // without the name they start at 8.
    if (!Number(t, 2, -1, 65535, "the control id", &id) || !OptionalName(t, &at, &name) ||
        !TextAt(t, at, "the control's text", &control.text) ||
        !Rectangle(t, at + 1, &control.x, &control.y, &control.cx, &control.cy)) {
        return;
    }
    control.id = static_cast<int32_t>(id);
    // The id is claimed only once the rest of the line has been read without fault, and the
    // control joins the dialog last, so a rejected line adds no control.
    if (!ControlOptions(t, at + 5, &control) || !TakeControlId(control.id)) return;
    if (!name.empty() && !NameControl(name, control.id)) return;
    dialog_.controls.push_back(std::move(control));
}

// ID id Name: the id of a control the program makes itself, such as a numeric field over its
// frame, named like the template's controls and unique among them.
void ResourceCompiler::IdLine(const Tokens& t) {
    int64_t id = 0;
    size_t at = 2;
    std::string name;
    // The minimum is 0, not -1 as for CONTROL, because a name needs a real id. Arity gets at,
    // which has moved past the name if there was one.
    if (!Number(t, 1, 0, 65535, "the id", &id) || !OptionalName(t, &at, &name) || !Arity(t, at)) return;
    if (name.empty()) return Error("ID " + t[1].value + " needs a name");
    // The id and name share the sets used by CONTROL lines, so neither kind of line can repeat the
    // other's. Nothing is added to the template's controls.
    if (TakeControlId(static_cast<int32_t>(id))) NameControl(name, static_cast<int32_t>(id));
}

// Ids other than -1 are unique in a dialog.
bool ResourceCompiler::TakeControlId(int32_t id) {
    // The id is inserted only if it is not negative, so -1 can be used over and over.
    if (id < 0 || controlIds_.insert(id).second) return true;
    Error("duplicate control id " + std::to_string(id) + " in " + blockName_);
    return false;
}

// Style words and key=value control data, in any order.
bool ResourceCompiler::ControlOptions(const Tokens& t, size_t from, platform::ControlTemplate* control) {
    for (size_t i = from; i < t.size(); ++i) {
        const std::string& word = t[i].value;
        // A quoted token gets 0 rather than npos, which keeps it from passing as a style word; the
        // test of its kind below then reports it.
        const size_t equals = t[i].kind == Token::Kind::Word ? word.find('=') : 0;
        if (equals == std::string::npos && IsStyleWord(word)) {
            control->styles.push_back(word);
            continue;
        }
        // With "key=5", equals is 3, the key is "key" and the "5" after the sign is parsed below.
        platform::ControlDataItem item{word.substr(0, equals), 0};
        int64_t value = 0;
        std::string fault;
        if (t[i].kind != Token::Kind::Word || equals == std::string::npos || !IsDataKey(item.key)) {
            fault = "'" + word + "' is neither a style word nor key=value";
        } else if (!ParseNumber(word.substr(equals + 1), INT32_MIN, INT32_MAX, &value)) {
            // The lookup gets item.value as its output, so the parsed number waits in value and is
            // stored only after the duplicate check.
            fault = "bad number in '" + word + "'";
        } else if (platform::FindControlData(*control, item.key, &item.value)) {
            fault = "'" + item.key + "' given twice";
        }
        if (!fault.empty()) {
            Error(fault);
            // Options read before the fault stay in control, so the caller must drop it on false,
            // as ControlLine does.
            return false;
        }
        item.value = static_cast<int32_t>(value);
        control->data.push_back(std::move(item));
    }
    return true;
}

}  // namespace tnrc
