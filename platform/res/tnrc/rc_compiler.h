// Compiles resource scripts into bundle entries, checking everything on the way.
//
// Errors are collected as "file:line: message", so one run reports every fault it can find.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/res/resource_codec.h"
#include "platform/res/resources.h"
#include "platform/res/tnrc/images.h"
#include "platform/res/tnrc/rc_lexer.h"

namespace tnrc {

struct SourcePos {
    std::string file;
    int line = 0;
};
// "file:line".
std::string Where(const SourcePos& pos);

// A dialog the scripts name, with the controls they name in it, for the id header. The dialog's
// own id goes out under kDialogIdName, which no control may take.
struct NamedControl {
    std::string name;
    uint16_t id;
};
struct NamedDialog {
    std::string name;
    uint32_t id = 0;
    std::vector<NamedControl> controls;
};
inline constexpr const char* kDialogIdName = "Dialog";

class ResourceCompiler {
  public:
    // Reads and compiles one script; a file that cannot be read is an error.
    void CompileFile(const std::string& path);
    // Checks that every resource named by another (help subtables, menu bitmaps) is defined.
    void CheckReferences();

    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<platform::res::BundleEntry>& Entries() const { return entries_; }
    // Every file read, scripts and images, for the build's dependency list.
    const std::vector<std::string>& Inputs() const { return inputs_; }
    // The named dialogs in the order they are defined.
    const std::vector<NamedDialog>& NamedDialogs() const { return namedDialogs_; }

  private:
    enum class Block { None, StringTable, Menu, AccelTable, Dialog, HelpTable, HelpSubtable, Image };
    using Tokens = std::vector<Token>;

    // rc_compiler.cpp: lines, blocks, definitions and references.
    void CompileLine(const std::string& line);
    void StartBlock(const Tokens& t);
    void EndBlock();
    void Error(const std::string& message);
    bool Define(platform::ResourceType type, uint32_t id);
    void Refer(platform::ResourceType type, uint32_t id, const std::string& by);
    template <typename Record>
    void Emit(platform::ResourceType type, const Record& record);
    bool Number(const Tokens& t, size_t i, int64_t min, int64_t max, const char* what, int64_t* value);
    bool ResourceId(const Tokens& t, size_t i, uint32_t* id);
    bool TextAt(const Tokens& t, size_t i, const char* what, std::string* text);
    bool Arity(const Tokens& t, size_t count);

    // rc_tables.cpp: string tables, menus, accelerator tables, help tables.
    void StringLine(const Tokens& t);
    void MenuLine(const Tokens& t);
    bool MenuItemStyles(const Tokens& t, size_t from, bool submenu, platform::MenuItemTemplate* item);
    void AddMenuItem(platform::MenuItemTemplate item);
    void AccelLine(const Tokens& t);
    void HelpTableLine(const Tokens& t);
    void HelpSubtableLine(const Tokens& t);

    // rc_dialogs.cpp
    void StartDialog(const Tokens& t);
    void ControlLine(const Tokens& t);
    void IdLine(const Tokens& t);
    bool TakeControlId(int32_t id);
    bool ControlOptions(const Tokens& t, size_t from, platform::ControlTemplate* control);
    bool Rectangle(const Tokens& t, size_t i, int32_t* x, int32_t* y, int32_t* cx, int32_t* cy);
    bool OptionalName(const Tokens& t, size_t* i, std::string* name);
    void NameDialog(const std::string& name);
    bool NameControl(const std::string& name, int32_t id);

    // rc_images.cpp
    void StartImage(platform::ResourceType type, const Tokens& t);
    void ImageLine(const Tokens& t);
    void FinishImage(const RgbaImage& image);
    std::string ResolveFile(const std::string& name);

    std::vector<std::string> errors_;
    std::vector<platform::res::BundleEntry> entries_;
    std::vector<std::string> inputs_;
    std::map<std::pair<platform::ResourceType, uint32_t>, SourcePos> defined_;
    std::vector<std::pair<std::pair<platform::ResourceType, uint32_t>, std::pair<SourcePos, std::string>>>
        references_;

    // The line being compiled and the block it is in.
    SourcePos at_;
    std::string directory_;  // of the current script, for the files it names
    Block block_ = Block::None;
    SourcePos blockStart_;
    std::string blockName_;  // e.g. "MENU 1", for messages

    platform::MenuTemplate menu_;
    std::vector<platform::MenuItemTemplate> openSubmenus_;  // innermost last
    std::map<uint32_t, int> menuItemLines_;
    platform::AccelTable accel_;
    platform::DialogTemplate dialog_;
    NamedDialog namedDialog_;  // its name empty for an unnamed dialog
    std::map<std::string, int> controlNameLines_;
    std::set<int32_t> controlIds_;
    std::map<std::string, SourcePos> dialogNames_;
    std::vector<NamedDialog> namedDialogs_;
    platform::HelpTable helpTable_;
    platform::HelpSubtable helpSubtable_;

    struct ImageSpec {
        platform::ResourceType type = platform::ResourceType::Bitmap;
        uint32_t id = 0;
        uint16_t bitCount = 24;
        int32_t xHotspot = 0, yHotspot = 0;
        PixelArt art;
    } image_;
};

}  // namespace tnrc
