/*
 * Cuts one script line into tokens in a single pass from left to right. TokenizeLine decides by
 * the character at its position whether to skip a blank, stop at a comment, take a word or hand a
 * quoted text to ReadText. ReadText moves that same position past the closing quote, and the scan
 * goes on from there.
 */
#include "platform/res/tnrc/rc_lexer.h"

namespace tnrc {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads the text starting after the opening quote at line[at]; at ends after the closing quote.
bool ReadText(const std::string& line, size_t* at, std::string* text, std::string* error) {
    for (size_t i = *at; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            *at = i + 1;
            return true;
        }
        if (c != '\\') {
            text->push_back(c);
            continue;
        }
        // A backslash at the very end of the line gives '\0' here and so fails as an unknown
        // escape.
        const char escaped = i + 1 < line.size() ? line[i + 1] : '\0';
        switch (escaped) {
            case 't':
                text->push_back('\t');
                break;
            case '"':
                text->push_back('"');
                break;
            case '\\':
                text->push_back('\\');
                break;
            default:
                *error = std::string("unknown escape '\\") + escaped + "' in text";
                return false;
        }
        // Steps over the escaped character, so that the quote in \" does not end the text.
        ++i;
    }
    *error = "text without its closing '\"'";
    return false;
}

}  // namespace

bool TokenizeLine(const std::string& line, std::vector<Token>* tokens, std::string* error) {
    // A blank or comment-only line succeeds with no tokens, so callers must check for that before
    // reading the first one.
    tokens->clear();
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (IsBlank(c)) {
            ++at;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            ++at;
            Token token{Token::Kind::Text, {}};
            if (!ReadText(line, &at, &token.value, error)) return false;
            tokens->push_back(std::move(token));
        } else {
            // The first character is known to belong to a word, so the scan always advances. A
            // quote ends a word without a blank between: ab"c" gives the word ab and the text c.
            const size_t start = at;
            while (at < line.size() && !IsBlank(line[at]) && line[at] != '"' && line[at] != '#') ++at;
            tokens->push_back(Token{Token::Kind::Word, line.substr(start, at - start)});
        }
    }
    return true;
}

}  // namespace tnrc
