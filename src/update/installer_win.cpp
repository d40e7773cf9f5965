#include "update/installer.h"

#include <windows.h>

#include <shellapi.h>

#include <random>

#include "base/files.h"
#include "base/product.h"
#include "base/system_win.h"
#include "win/com.h"
#include "win/error.h"

namespace orvella {
namespace {

class LockedInstaller final : public StagedInstaller {
 public:
  LockedInstaller(Path folder, std::string_view arguments)
      : folder_(std::move(folder)),
        file_(folder_ / fmt::format("{}-setup.exe", kProductName)),
        arguments_(win::wide(arguments)) {}

  ~LockedInstaller() override {
    lock_.reset();
    DeleteFileW(file_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // Windows runs no file that is open for writing, so the lock can only come after the write; and
  // whatever happened between the two shows when the locked file is read back.
  Result<> write_and_lock(std::string_view package) {
    if (const auto written = write_file(file_, package); !written) {
      return fail("the installer could not be written: {}", written.error().text);
    }
    // A link put in the file's place is not followed, and then fails the test below.
    lock_.reset(CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION facts;
    if (!lock_ || !GetFileInformationByHandle(lock_.get(), &facts)) {
      return fail("the installer could not be locked: {}", win::last_error_text());
    }
    const auto locked = read_file(file_);
    if ((facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !locked || *locked != package) {
      return fail("the installer was changed on disk");
    }
    return {};
  }

  Result<> start() override {
    const win::ComScope com(COINIT_APARTMENTTHREADED);
    SHELLEXECUTEINFOW launch{.cbSize = sizeof launch,
                             .fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI,
                             .lpVerb = L"open",
                             .lpFile = file_.c_str(),
                             .lpParameters = arguments_.c_str(),
                             .lpDirectory = folder_.c_str(),
                             .nShow = SW_SHOWNORMAL};
    if (ShellExecuteExW(&launch)) return {};
    return fail("the installer did not start: {}", win::last_error_text());
  }

 private:
  Path folder_;
  Path file_;
  std::wstring arguments_;
  win::Handle lock_;
};

// Fresh, so that nothing lies beside the installer for it to load.
Result<Path> create_fresh_folder() {
  wchar_t temp[MAX_PATH + 1];
  if (GetTempPathW(std::size(temp), temp) == 0) return fail(win::last_error_text());
  std::random_device random;
  const Path folder =
      Path(temp) / fmt::format("{}-update-{:08x}{:08x}", kProductName, random(), random());
  if (!CreateDirectoryW(folder.c_str(), nullptr)) return fail(win::last_error_text());
  return folder;
}

}  // namespace

Result<std::unique_ptr<StagedInstaller>> stage_installer(std::string_view package,
                                                         std::string_view arguments) {
  const auto folder = create_fresh_folder();
  if (!folder) return fail("the installer's folder could not be created: {}", folder.error());
  auto installer = std::make_unique<LockedInstaller>(*folder, arguments);
  if (const auto staged = installer->write_and_lock(package); !staged) return fail(staged.error());
  return installer;
}

}  // namespace orvella
