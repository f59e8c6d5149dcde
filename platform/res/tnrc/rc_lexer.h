// Splits one line of a resource script into words and quoted texts.
#pragma once

#include <string>
#include <vector>

namespace tnrc {

struct Token {
    enum class Kind { Word, Text };
    Kind kind;
    std::string value;  // a word as written; a text with its escapes resolved
};

// Words are runs of characters other than blanks, '"' and '#'; a text is enclosed in double
// quotes and may hold the escapes \t, \" and \\; '#' outside a text starts a comment. False, with
// a message, for an unterminated text or an unknown escape.
bool TokenizeLine(const std::string& line, std::vector<Token>* tokens, std::string* error);

}  // namespace tnrc
