// Module loading by path and name, procedures by name and ordinal.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Loads a small test module by path and by name, calls its procedures and checks how failed loads
// and lookups are reported. WithBackslashes turns a native path into the form with backslashes,
// and Resolve looks up a procedure and casts it to the caller's type. A module handle works from
// LoadModule until FreeModule, after which it is refused.
std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Procedure is a function type such as int(int) and must match the real signature, since the cast
// checks nothing. A null name means lookup by ordinal.
template <class Procedure>
Procedure* Resolve(HMODULE module, uint32_t ordinal, const char* name) {
    void* address = nullptr;
    EXPECT_EQ(QueryProcAddress(module, ordinal, name, &address), NO_ERROR) << (name ? name : "by ordinal");
    return reinterpret_cast<Procedure*>(address);
}

TEST(Modules, LoadByPathWithBackslashesAndResolveByNameAndOrdinal) {
    HMODULE module = 0;
    ASSERT_EQ(LoadModule(WithBackslashes(TN_SYS_TESTMOD_PATH).c_str(), nullptr, 0, &module), NO_ERROR);
    EXPECT_EQ(QueryModulePath(module), TN_SYS_TESTMOD_PATH);

    auto* answer = Resolve<int()>(module, 0, "TestModuleAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(Resolve<int()>(module, 1, nullptr), answer);
    auto* twice = Resolve<int(int)>(module, 7, nullptr);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);

    // Starts non-null, so the check below proves that a failed lookup clears it.
    void* address = &module;
    EXPECT_EQ(QueryProcAddress(module, 0, "NoSuchProcedure", &address), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(address, nullptr);
    // The module's table lists 9 under a name it does not define, so the procedure is missing.
    // Ordinal 3 is not in the table at all, which is a different error.
    EXPECT_EQ(QueryProcAddress(module, 9, nullptr, &address), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(QueryProcAddress(module, 3, nullptr, &address), ERROR_INVALID_ORDINAL);
    EXPECT_EQ(QueryProcAddress(module, 0, nullptr, &address), ERROR_INVALID_ORDINAL);

    ASSERT_EQ(FreeModule(module), NO_ERROR);
    EXPECT_EQ(QueryProcAddress(module, 1, nullptr, &address), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FreeModule(module), ERROR_INVALID_HANDLE);
    EXPECT_EQ(QueryModulePath(module), "");
}

TEST(Modules, LoadByNameFindsTheLowerCaseFileInTheProgramFolder) {
    HMODULE module = 0;
    ASSERT_EQ(LoadModule("TN_SYS_TESTMOD", nullptr, 0, &module), NO_ERROR);
    EXPECT_EQ(QueryModulePath(module), QueryProgramDirectory() + "tn_sys_testmod.so");
    auto* answer = Resolve<int()>(module, 1, nullptr);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(FreeModule(module), NO_ERROR);
}

TEST(Modules, AMissingModuleGivesItsNameCutToTheBuffer) {
    char failName[8] = "xxxxxxx";
    HMODULE module = 99;
    EXPECT_EQ(LoadModule("NO_SUCH_MODULE", failName, sizeof failName, &module), ERROR_MOD_NOT_FOUND);
    // Eight bytes hold seven letters and the terminator.
    EXPECT_STREQ(failName, "NO_SUCH");
    EXPECT_EQ(module, 0u);
    EXPECT_EQ(LoadModule("/no/such/folder/module.so", nullptr, 0, &module), ERROR_MOD_NOT_FOUND);
}

}  // namespace
}  // namespace platform
