/*
 * Prepares the global parameter block for the shell tests and cleans up after them. The block is
 * filled with a pattern, given an engine context and then the built-in defaults, in that order,
 * since the fill would wipe out anything set earlier. The second fixture adds an empty folder and
 * makes it the program directory, so that profiles are read and written there. Teardown goes the
 * other way round: first the folder, then the context.
 */
#include "shell_test_support.h"

#include <unistd.h>

#include <cstring>

#include "engine/engine_context.h"
#include "platform/prf/prf.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"

namespace shell_test {

void ShellDefaultsTest::SetUp() {
    // A block full of a pattern, so that a default that is never set shows.
    std::memset(static_cast<void*>(&shell::gOperationParameterBlock), 0xA5,
                sizeof(shell::gOperationParameterBlock));
    request_ = engine::TrueColorPixelFormat();
    shell::gOperationParameterBlock.engineContext = engine::CreateEngineContext(&request_);
    ASSERT_NE(shell::gOperationParameterBlock.engineContext, nullptr);
    shell::SetBuiltInDefaults();
}

void ShellDefaultsTest::TearDown() {
    engine::DestroyEngineContext(shell::gOperationParameterBlock.engineContext, 1);
    shell::gOperationParameterBlock.engineContext = nullptr;
}

void ProgramFolderTest::SetUp() {
    ShellDefaultsTest::SetUp();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests that run at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("tn-shell-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    shell::SetProgramDirectory(folder_.string());
}

void ProgramFolderTest::WriteProfileValue(const char* file, const char* app, const char* key,
                                          const void* data, uint32_t size) const {
    const platform::HINI ini = platform::OpenProfile(FilePath(file).c_str());
    ASSERT_NE(ini, 0u);
    ASSERT_TRUE(platform::WriteProfileData(ini, app, key, data, size));
    platform::CloseProfile(ini);
}

void ProgramFolderTest::TearDown() {
    std::filesystem::remove_all(folder_);
    ShellDefaultsTest::TearDown();
}

}  // namespace shell_test
