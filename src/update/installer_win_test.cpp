/*
 * Stages a package in the real temporary folder and checks that its file resists change until the
 * installer object is destroyed.
 */
#include "update/installer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "base/files.h"

namespace orvella {
namespace {

// Matches by folder name and does not look whether the file exists, so an empty result means that
// the folders are gone too.
std::vector<Path> staged_files() {
  std::vector<Path> files;
  for (const auto& folder :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    if (folder.path().filename().wstring().starts_with(L"ORVELLA-update-"))
      files.push_back(folder.path() / "ORVELLA-setup.exe");
  }
  return files;
}

TEST(StagedInstaller, CannotBeChangedWhileItWaitsAndLeavesNothingBehind) {
  auto installer = stage_installer("verified bytes", "");
  ASSERT_TRUE(installer) << installer.error();
  // A matching folder left over from another run would also fail here.
  ASSERT_EQ(staged_files().size(), 1u);
  const Path file = staged_files().front();

  EXPECT_FALSE(write_file(file, "other bytes"));
  EXPECT_FALSE(DeleteFileW(file.c_str()));
  EXPECT_FALSE(MoveFileW(file.c_str(), (file.parent_path() / "aside").c_str()));
  EXPECT_EQ(read_file(file).value_or(""), "verified bytes");

  installer->reset();
  EXPECT_TRUE(staged_files().empty());
}

}  // namespace
}  // namespace orvella
