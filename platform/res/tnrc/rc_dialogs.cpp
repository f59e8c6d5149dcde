// Dialog templates and their controls.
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

// DIALOG id "title" x y cx cy [STYLE ...]
void ResourceCompiler::StartDialog(const Tokens& t) {
    dialog_ = platform::DialogTemplate{};
    block_ = Block::Dialog;
    if (!ResourceId(t, 1, &dialog_.id) || !TextAt(t, 2, "the dialog's title", &dialog_.title) ||
        !Rectangle(t, 3, &dialog_.x, &dialog_.y, &dialog_.cx, &dialog_.cy)) {
        return;
    }
    for (size_t i = 7; i < t.size(); ++i) {
        if (t[i].kind != Token::Kind::Word || !IsStyleWord(t[i].value)) {
            return Error("'" + t[i].value + "' is not a style word");
        }
        dialog_.styles.push_back(t[i].value);
    }
    Define(ResourceType::Dialog, dialog_.id);
}

// CONTROL class id "text" x y cx cy [STYLE ...] [key=value ...]
void ResourceCompiler::ControlLine(const Tokens& t) {
    if (t[0].kind == Token::Kind::Word && t[0].value == "END") {
        if (Arity(t, 1)) EndBlock();
        return;
    }
    if (t[0].kind != Token::Kind::Word || t[0].value != "CONTROL") {
        return Error("unknown dialog keyword '" + t[0].value + "' (CONTROL or END)");
    }
    platform::ControlTemplate control;
    if (t.size() < 2) return Error("missing the control's class");
    control.className = t[1].value;
    if (t[1].kind == Token::Kind::Word && !IsStandardClass(control.className)) {
        return Error("unknown control class '" + control.className +
                     "' (a class the program registers is written in double quotes)");
    }
    if (control.className.empty()) return Error("empty control class");
    int64_t id = 0;
    if (!Number(t, 2, -1, 65535, "the control id", &id) ||
        !TextAt(t, 3, "the control's text", &control.text) ||
        !Rectangle(t, 4, &control.x, &control.y, &control.cx, &control.cy)) {
        return;
    }
    control.id = static_cast<int32_t>(id);
    if (!ControlOptions(t, 8, &control)) return;
    const auto same = [&](const platform::ControlTemplate& c) { return c.id == control.id; };
    if (control.id >= 0 && std::any_of(dialog_.controls.begin(), dialog_.controls.end(), same)) {
        return Error("duplicate control id " + std::to_string(control.id) + " in " + blockName_);
    }
    dialog_.controls.push_back(std::move(control));
}

// Style words and key=value control data, in any order.
bool ResourceCompiler::ControlOptions(const Tokens& t, size_t from, platform::ControlTemplate* control) {
    for (size_t i = from; i < t.size(); ++i) {
        const std::string& word = t[i].value;
        const size_t equals = t[i].kind == Token::Kind::Word ? word.find('=') : 0;
        if (equals == std::string::npos && IsStyleWord(word)) {
            control->styles.push_back(word);
            continue;
        }
        platform::ControlDataItem item{word.substr(0, equals), 0};
        int64_t value = 0;
        std::string fault;
        if (t[i].kind != Token::Kind::Word || equals == std::string::npos || !IsDataKey(item.key)) {
            fault = "'" + word + "' is neither a style word nor key=value";
        } else if (!ParseNumber(word.substr(equals + 1), INT32_MIN, INT32_MAX, &value)) {
            fault = "bad number in '" + word + "'";
        } else if (platform::FindControlData(*control, item.key, &item.value)) {
            fault = "'" + item.key + "' given twice";
        }
        if (!fault.empty()) {
            Error(fault);
            return false;
        }
        item.value = static_cast<int32_t>(value);
        control->data.push_back(std::move(item));
    }
    return true;
}

}  // namespace tnrc
