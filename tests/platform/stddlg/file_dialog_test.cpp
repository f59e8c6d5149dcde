// The standard file dialog, driven by keys: its lists and filters, typing a name, directories,
// OK and Cancel, and a program's own template and procedure.
#include "platform/stddlg/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/win.h"
#include "tests/platform/hlp/test_files.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// The template must hold an item 300 besides the standard ones, since the test that uses it clicks
// that item.
constexpr uint32_t kCustomTemplate = 500;

using wintest::ItemText;
using wintest::ListItems;

using Items = std::vector<std::string>;

// The dialog blocks its own thread while the test thread sends the keys. Both use the same record,
// so a test fills it before Run() and takes the dialog's result from Finish().
class FileDialogTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        root = TestFilePath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short can leave its folder behind, and stray files would upset the
        // exact list comparisons.
        fs::remove_all(root);
        for (const char* d : {"beta", "alpha", ".hidden"}) fs::create_directories(root + "/" + d);
        // The directories come first because an ofstream creates none, and alpha/inner.txt would
        // silently not be written. The names with a leading dot are there to be left out of the
        // lists.
        for (const char* f : {"b.txt", "A.TXT", "c.png", ".dot.txt", "alpha/inner.txt"})
            std::ofstream(root + "/" + f) << "x";
        record.fl = FDS_CENTER;
        // The closing slash leaves the name part empty, so the dialog starts in the folder with no
        // name or filter given.
        Start(root + "/");
    }
    void TearDown() override {
        DialogTest::TearDown();
        fs::remove_all(root);
    }
    // std::string::copy writes no terminator, so it is added by hand. The text must be shorter
    // than szFullFile to leave room for it.
    void Start(const std::string& fullFile) {
        fullFile.copy(record.szFullFile, fullFile.size());
        record.szFullFile[fullFile.size()] = '\0';
    }
    // Runs the dialog on a thread of its own and waits until it has the focus.
    HWND Run() {
        // Assigning here replaces the previous ModalThread, so a test that opens several dialogs
        // calls Finish() on each before the next Run().
        modal = std::make_unique<dialogs_test::ModalThread>([this] {
            ran = FileDialog(HWND_DESKTOP, owner, &record);
            return record.lReturn;
        });
        // A focused dialog counts only if it holds this test's record. Callers check the handle
        // against 0 before they send keys.
        return wintest::WaitForFocusedDialog(
            [this](HWND dialog) { return QueryFileDialogRecord(dialog) == &record; });
    }
    // Characters go in with key code 0, unlike the VK_ keys. The cast keeps a byte above 127 from
    // turning into a negative value.
    void Type(const std::string& text) {
        for (char c : text) Key(0, static_cast<uint8_t>(c));
    }
    void Focus(HWND dialog, uint16_t id) {
        FocusDialogItem(dialog, id);
        Idle();
    }
    // Gives the record's lReturn as the dialog thread left it. Send the key that ends the dialog
    // first, or there is nothing to join.
    uint32_t Finish() { return modal->Join(); }

    std::string root;
    FILEDLG record;
    // Atomic because the dialog thread writes it and the test thread reads it.
    std::atomic<bool> ran{false};
    std::unique_ptr<dialogs_test::ModalThread> modal;
};

TEST_F(FileDialogTest, ListsSubdirectoriesAndFilesSortedWithoutHiddenOnes) {
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ListItems(dialog, DID_DIRECTORY_LB), (Items{"..", "alpha", "beta"}));
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"A.TXT", "b.txt", "c.png"}));
    char directory[260] = {};
    EXPECT_GT(QueryFileDialogDirectory(dialog, sizeof directory, directory), 0);
    // Normalizing removes doubled slashes but keeps the last one, and a path with a closing slash
    // differs from one without. The returned directory must therefore end in a slash.
    EXPECT_EQ(fs::path(directory), fs::path(root + "/").lexically_normal());
    // The owner is a real window but no file dialog, so a length of 0 tells the two apart.
    EXPECT_EQ(QueryFileDialogDirectory(owner, sizeof directory, directory), 0) << "no file dialog";
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);
    EXPECT_TRUE(ran);
}

TEST_F(FileDialogTest, WildcardTypedOrChosenFiltersTheFileList) {
    // The null pointer ends the list. The array is local, which is enough because Finish() joins
    // the dialog thread before the test returns.
    const char* filters[] = {"*.png", "*", nullptr};
    record.papszFilters = filters;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"c.png"})) << "the first filter starts";
    // The mixed case equals neither A.TXT nor b.txt, so both appear only if case is ignored. The
    // pattern also fits .dot.txt, which must stay hidden.
    Type("*.TxT");
    Key(VK_NEWLINE);
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"A.TXT", "b.txt"})) << "matched without regard to case";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "a wildcard does not end the dialog";
    // The filter list: Down selects its first entry, then its second, "*".
    Focus(dialog, DID_FILTER_CB);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"A.TXT", "b.txt", "c.png"}));
    Key(VK_ESC);
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);
}

TEST_F(FileDialogTest, TypedNameCompletesTheFullPathAndEndsWithOk) {
    // No new.dat exists in the folder; saving accepts such a name, where open mode refuses it.
    record.fl |= FDS_SAVEAS_DIALOG;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    Type("new.dat");
    Key(VK_NEWLINE);
    EXPECT_EQ(Finish(), DID_OK);
    EXPECT_EQ(fs::path(record.szFullFile), fs::path(root + "/new.dat").lexically_normal());
}

TEST_F(FileDialogTest, OpenModeRefusesMissingFilesAndFolders) {
    record.fl |= FDS_OPEN_DIALOG;
    const std::string before = record.szFullFile;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    // The count is taken as a starting point, since only the difference matters: two refused names
    // must add exactly two alarms.
    const uint32_t alarms = QueryAlarmCount();
    // The second name ends in b.txt, which does exist in the starting folder, so looking up the
    // bare file name would wrongly accept it.
    for (const char* name : {"missing.txt", "nowhere/b.txt"}) {
        Type(name);
        Key(VK_NEWLINE);
        EXPECT_TRUE(IsWindowVisible(dialog)) << name;
        // Empties the field so that the next name is not typed onto the refused one.
        SetDialogItemText(dialog, DID_FILENAME_ED, "");
        Idle();
    }
    EXPECT_EQ(QueryAlarmCount(), alarms + 2);
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);
    EXPECT_EQ(record.szFullFile, before) << "Cancel leaves the record's name";
}

TEST_F(FileDialogTest, DirectoriesOpenFromTheListOrByName) {
    record.fl |= FDS_OPEN_DIALOG;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    Focus(dialog, DID_DIRECTORY_LB);
    // Home goes to the first entry, "..", and Down moves from there to the second.
    Key(VK_HOME);
    Key(VK_DOWN);  // "alpha"
    const std::string shown = "Directory: " + fs::path(root + "/").lexically_normal().string();
    EXPECT_EQ(ItemText(dialog, DID_DIRECTORY_TXT), shown) << "the label is followed by the directory";
    Key(VK_NEWLINE);
    EXPECT_EQ(ListItems(dialog, DID_DIRECTORY_LB), (Items{".."}));
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"inner.txt"}));
    EXPECT_EQ(ItemText(dialog, DID_DIRECTORY_TXT), shown + "alpha/");
    // Back up by name, then into beta with a "\" path as the program writes them.
    Focus(dialog, DID_FILENAME_ED);
    Type("..");
    Key(VK_NEWLINE);
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"A.TXT", "b.txt", "c.png"}));
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "") << "an opened directory clears the name";
    // The name is taken relative to the directory shown, which is the starting folder again after
    // "..". The expected path has forward slashes, so the backslash must have been converted.
    Type("alpha\\inner.txt");
    Key(VK_NEWLINE);
    EXPECT_EQ(Finish(), DID_OK);
    EXPECT_EQ(fs::path(record.szFullFile), fs::path(root + "/alpha/inner.txt").lexically_normal());
}

TEST_F(FileDialogTest, FileListSelectionNamesTheFileAndEnterTakesIt) {
    record.fl |= FDS_OPEN_DIALOG;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    Focus(dialog, DID_FILES_LB);
    // End selects the last of the three sorted files, c.png, and that alone must fill the name
    // field.
    Key(VK_END);
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "c.png");
    Key(VK_NEWLINE);
    EXPECT_EQ(Finish(), DID_OK);
    EXPECT_EQ(fs::path(record.szFullFile), fs::path(root + "/c.png").lexically_normal());
}

TEST_F(FileDialogTest, StartingNameWithWildcardIsTheFilterAndMissingDirectoryFallsBack) {
    Start(root + "/*.png");
    HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"c.png"}));
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "*.png");
    Key(VK_ESC);
    // The thread has to be joined before Start() writes the next name into the record it was
    // using.
    Finish();

    Start("C:\\");  // the one drive is the root, which has no parent entry
    dialog = Run();
    ASSERT_NE(dialog, 0u);
    // What the root holds depends on the machine, so the test asks only for some entry and for no
    // "..".
    const Items atRoot = ListItems(dialog, DID_DIRECTORY_LB);
    EXPECT_FALSE(atRoot.empty());
    EXPECT_EQ(std::find(atRoot.begin(), atRoot.end(), ".."), atRoot.end());
    EXPECT_EQ(ListItems(dialog, DID_DRIVE_CB), (Items{"/"}));
    Key(VK_ESC);
    Finish();

    Start("/no/such/folder/x.txt");
    dialog = Run();
    ASSERT_NE(dialog, 0u);
    char directory[260] = {};
    QueryFileDialogDirectory(dialog, sizeof directory, directory);
    // Appending an empty part gives the current directory the closing slash that the dialog's
    // answer carries.
    EXPECT_EQ(fs::path(directory), (fs::current_path() / "").lexically_normal());
    Key(VK_ESC);
    Finish();
}

// A program procedure that keeps the dialog open after the first completed OK.
std::mutex gCustomLock;
// Filled by CustomProc and read by the test under gCustomLock. An answer is the standard
// procedure's result for one OK, and oks counts those that were 1.
struct CustomSeen {
    MPARAM initRecord = 0;
    size_t filesAtInit = 0;
    int oks = 0;
    std::vector<MRESULT> answers;
    std::vector<uint16_t> commands;
} gCustom;

// Procedures are entered again from inside themselves (notices of the items they change), so the
// lock is held only while recording.
MRESULT CustomProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        // The list is read before the message is passed on, so the count shows what was filled
        // before either procedure handled it.
        const size_t files = ListItems(dialog, DID_FILES_LB).size();
        std::lock_guard<std::mutex> hold(gCustomLock);
        gCustom.initRecord = mp2;
        gCustom.filesAtInit = files;
    }
    if (msg != WM_COMMAND) return DefaultFileDialogProc(dialog, msg, mp1, mp2);
    const uint16_t id = LowWord(mp1);
    {
        std::lock_guard<std::mutex> hold(gCustomLock);
        gCustom.commands.push_back(id);
    }
    // Item 300 is the program's own and ends here; commands other than it and OK go straight to
    // the standard procedure.
    if (id != DID_OK) return id == 300 ? 0 : DefaultFileDialogProc(dialog, msg, mp1, mp2);
    const MRESULT answer = DefaultFileDialogProc(dialog, msg, mp1, mp2);
    std::lock_guard<std::mutex> hold(gCustomLock);
    gCustom.answers.push_back(answer);
    // An answer of 1 means the name was completed, yet closing is left to the program. The first
    // such OK makes oks 1 and the dialog stays; the second makes it 2 and dismisses it. Any other
    // answer is not counted.
    if (answer == 1 && ++gCustom.oks == 2) DismissDialog(dialog, DID_OK);
    return 0;
}

TEST_F(FileDialogTest, ProgramTemplateAndProcedureDecideWhenOkCloses) {
    {
        std::lock_guard<std::mutex> hold(gCustomLock);
        // The record of calls is global, so counts from an earlier run of the test would otherwise
        // close the dialog too soon.
        gCustom = CustomSeen{};
    }
    record.fl |= FDS_CUSTOM | FDS_SAVEAS_DIALOG;
    record.dialogId = kCustomTemplate;
    record.pfnDlgProc = CustomProc;
    record.pszTitle = "Pick one";
    record.pszOKButton = "Take";
    record.ulUser = 825;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    char title[32] = {};
    QueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Pick one");
    EXPECT_EQ(ItemText(dialog, DID_OK), "Take");
    EXPECT_EQ(QueryFileDialogRecord(dialog)->ulUser, 825u);
    ClickOn(QueryDialogItem(dialog, 300));
    Focus(dialog, DID_FILENAME_ED);
    Type("one.dat");
    Key(VK_NEWLINE);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the program kept it open";
    // The full path is already in the record after the first completed OK, while the dialog is
    // still open.
    EXPECT_EQ(fs::path(record.szFullFile), fs::path(root + "/one.dat").lexically_normal());
    // The name is still in the field, so Enter alone completes it a second time.
    Key(VK_NEWLINE);
    EXPECT_EQ(Finish(), DID_OK);
    std::lock_guard<std::mutex> hold(gCustomLock);
    EXPECT_EQ(gCustom.initRecord, reinterpret_cast<MPARAM>(&record));
    EXPECT_EQ(gCustom.filesAtInit, 3u) << "the lists are filled before the program's WM_INITDLG";
    EXPECT_EQ(gCustom.answers, (std::vector<MRESULT>{1, 1}));
    EXPECT_EQ(gCustom.commands, (std::vector<uint16_t>{300, DID_OK, DID_OK}));
}

TEST_F(FileDialogTest, MissingProgramTemplateDoesNotRun) {
    record.fl |= FDS_CUSTOM;
    // No template may have this number. The call is made on the test thread because it is expected
    // to return at once without opening a dialog.
    record.dialogId = 999;
    EXPECT_FALSE(FileDialog(HWND_DESKTOP, owner, &record));
    EXPECT_EQ(record.lReturn, 0u);
}

}  // namespace
