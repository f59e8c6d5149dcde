// The error-code table against the program's string table.
#include "shell/error_codes.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    int32_t code;
    uint32_t textId;
    const char* text;
};

// Code -13 is left out because it has another title and icon and is tested separately below. The
// closing rows cover the fallback to text 18: the gap at -8 and -9, the first code past the end at
// -20, a far one at -1234, and a positive one.
const ErrorCase kErrorCases[] = {
    {-1, 18, "A general error condition was encountered."},
    {-2, 19, "Tintora was unable to allocate needed memory, memory is running low."},
    {-3, 20, "Tintora was unable to reallocate needed memory, memory is running low."},
    {-4, 21, "An invalid parameter was passed to the graphics engine."},
    {-5, 22, "An attempt was made to create a background buffer that already exists."},
    {-6, 23, "An error was encountered trying to open the file."},
    {-7, 24,
     "The image file format structure is not correct, or does not follow the rules of its file "
     "format."},
    {-10, 25,
     "The Tintora graphics engine could not start, most likely due to insufficient memory.  Tintora can not "
     "continue."},
    {-11, 26, "Tintora could not correctly identify the file format for the selected image."},
    {-12, 166, "Tintora was unable to allocate needed memory for undo, memory is running low."},
    {-14, 262, "An error was encountered trying to create the file."},
    {-15, 277, "Tintora was unable to allocate memory for the drag and drop, memory is running low."},
    {-16, 386, "Tintora encountered an error trying to print, memory is probably running low."},
    {-17, 409, "Error trying saving image, probably insufficient disk space."},
    {-18, 412, "The file tnpieng.dll could not be found, Tintora is unable run."},
    {-19, 413, "The file tnpieng.dll has been corrupted, Tintora is unable run."},
    // Codes without an entry of their own show the general-error text.
    {-9, 18, "A general error condition was encountered."},
    {-8, 18, "A general error condition was encountered."},
    {-20, 18, "A general error condition was encountered."},
    {-1234, 18, "A general error condition was encountered."},
    {1, 18, "A general error condition was encountered."},
};

// Each code is checked in two steps: first the ids chosen for it, then the strings loaded for
// those ids. A wrong number in the code table fails the first step, while a changed string
// resource fails only the second. For code -7, for example, the ids must be 17 and 24 before the
// long text about the file format is compared.
TEST(ErrorCodes, EachCodeShowsItsTextUnderTheErrorTitle) {
    for (const ErrorCase& c : kErrorCases) {
        const shell::ErrorMessageIds ids = shell::QueryErrorMessageIds(c.code);
        EXPECT_EQ(ids.title, 17u) << c.code;
        EXPECT_EQ(ids.text, c.textId) << c.code;
        EXPECT_EQ(ids.icon, shell::ErrorIcon::Error) << c.code;
        // Title and text each get a full buffer of kMessageBufferBytes; the loader fills both and
        // returns the icon.
        char title[shell::kMessageBufferBytes], text[shell::kMessageBufferBytes];
        EXPECT_EQ(shell::LoadErrorMessageTexts(c.code, title, text), shell::ErrorIcon::Error);
        EXPECT_STREQ(title, "Tintora has encountered an error.") << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

// Code -13 departs from the other codes in all three parts: title 229 instead of 17, a text of its
// own, and the warning icon. The title has the higher id here, 229 against 228 for the text, so
// swapping the two is an easy slip that the string comparisons would also catch.
TEST(ErrorCodes, ExhaustedResourcesShowAWarning) {
    const shell::ErrorMessageIds ids = shell::QueryErrorMessageIds(-13);
    EXPECT_EQ(ids.title, 229u);
    EXPECT_EQ(ids.text, 228u);
    EXPECT_EQ(ids.icon, shell::ErrorIcon::Warning);
    char title[shell::kMessageBufferBytes], text[shell::kMessageBufferBytes];
    EXPECT_EQ(shell::LoadErrorMessageTexts(-13, title, text), shell::ErrorIcon::Warning);
    EXPECT_STREQ(title, "Warning");
    EXPECT_STREQ(text, "OS/2 system resources are running critically low.");
}

}  // namespace
