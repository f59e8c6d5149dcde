// The text form of the help library, compiled at build time into tnhelp.hlp.
//
//   # a comment line
//   CONTENTS 1000               the panel the Contents button shows
//   USINGHELP 1001              the "Using help" panel
//   PANEL 30101 "Title"         starts a panel
//   Words of a paragraph, which
//   may go on over several lines.
//                               a blank line ends a paragraph
//   - a list item, one line
//   Text with a [link](30102) to another panel; \[ \] and \\ stand for themselves.
//   END                         ends the panel
//
// Sources are UTF-8 and may hold only characters of Latin-1, which the library stores.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hlp/help_library.h"

namespace platform {

struct HelpSourceError {
    std::string file;
    int line = 0;
    std::string message;
};

class HelpSourceCompiler {
  public:
    // Adds the panels of one source; errors are collected with their file and line.
    void AddSource(std::string_view text, const std::string& fileName);
    // Checks links and the contents and "Using help" panels; true and the library when no
    // source had an error.
    bool Finish(HelpLibrary* library);
    const std::vector<HelpSourceError>& Errors() const { return errors_; }

  private:
    struct Place {
        std::string file;
        int line = 0;
    };
    struct PendingLink {
        uint32_t panel;
        Place place;
    };

    void HandleLine(std::string_view line);
    void HandleDirective(std::string_view keyword, std::string_view rest);
    void StartPanel(std::string_view rest);
    void EndPanel();
    void AddTextLine(std::string_view line);
    bool ParseRuns(std::string_view text, std::vector<HelpRun>* runs);
    void SetSpecialPanel(std::string_view keyword, std::string_view rest, uint32_t* panel, Place* place);
    void CheckSpecialPanel(const char* keyword, uint32_t panel, const Place& place);
    void Fail(const std::string& message);
    bool Refuse(const std::string& message);  // Fail, answering false
    void FailAt(const Place& place, const std::string& message);

    std::vector<HelpSourceError> errors_;
    std::map<uint32_t, HelpPanel> panels_;
    std::map<uint32_t, Place> definedAt_;
    std::vector<PendingLink> links_;
    Place here_;
    HelpPanel* open_ = nullptr;  // the panel being read
    bool inParagraph_ = false;   // the last line added text that the next may continue
    uint32_t contents_ = 0, usingHelp_ = 0;
    Place contentsAt_, usingHelpAt_;
};

}  // namespace platform
