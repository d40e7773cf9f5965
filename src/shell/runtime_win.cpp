/*
 * Starts the WebView2 runtime and reports its version, each in one of two ways. If the loader DLL
 * beside the program has the wanted export, that export does the work and finds the runtime
 * itself. Otherwise the runtime's folder is read from the registry, and its own DLL is called
 * directly or its folder name gives the version. Both ways of starting end in the same completion
 * handler.
 */
#include "shell/runtime_win.h"

#include <shlwapi.h>

#include "base/system_win.h"
#include "shell/runtime.h"
#include "win/com.h"
#include "win/error.h"
#include "win/process.h"
#include "win/registry.h"

namespace orvella::shell {
namespace {

using Options = ICoreWebView2EnvironmentOptions;
using Done = ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

constexpr char kNotInstalled[] = "the WebView2 runtime is not installed";

// A fixed set of options that the runtime only reads, so the setters refuse. Each string getter
// hands out a fresh copy from SHStrDupW, which the caller frees with CoTaskMemFree; a pointer to a
// literal would break that.
class EnvironmentOptions final : public win::ComObject<Options> {
 public:
  // The indicator beeps although nobody can ever click on it.
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* out) override {
    return SHStrDupW(L"--autoplay-policy=no-user-gesture-required", out);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* out) override { return SHStrDupW(L"", out); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* out) override {
    return SHStrDupW(L"99.0.1150.38", out);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* out) override {
    *out = FALSE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return E_NOTIMPL;
  }
};

// By full path only, and for the life of the process.
HMODULE load_library(const Path& path) {
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Microsoft's loader is the documented way in, so it is used when it lies beside the program.
template <class Function>
Function loader_export(const char* name) {
  // Null means that there is no loader to use, and callers then turn to the installed runtime.
  const auto program = win::program_path();
  if (!program) return nullptr;
  return win::find_export<Function>(load_library(program->parent_path() / "WebView2Loader.dll"),
                                    name);
}

// The folder is named after the runtime's version.
Result<Path> installed_runtime_folder() {
  constexpr char kKey[] =
      R"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";
  // An installation for the whole machine wins over one for the user. A missing value becomes an
  // empty path, which is not absolute and is passed over like a folder that no longer exists. The
  // path must be absolute because load_library's search flag is undefined for relative ones.
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const auto value = win::read_string({root, kKey, "EBWebView"}, RRF_SUBKEY_WOW6432KEY);
    const Path folder = text_path(value.value_or(""));
    std::error_code ignored;
    if (folder.is_absolute() && std::filesystem::is_directory(folder, ignored)) return folder;
  }
  return fail(kNotInstalled);
}

// The result has two layers: a failure means that no entry point was found, while a value is the
// HRESULT of the call itself, which may still be an error.
Result<HRESULT> start_runtime(const Path& profile, Options* options, Done* done) {
  using ByLoader = HRESULT(STDAPICALLTYPE*)(LPCWSTR, LPCWSTR, Options*, Done*);
  if (const auto create = loader_export<ByLoader>("CreateCoreWebView2EnvironmentWithOptions")) {
    // The null folder tells the loader to look for an installed runtime.
    return create(nullptr, profile.c_str(), options, done);
  }

  const auto folder = installed_runtime_folder();
  if (!folder) return fail(folder.error());
  using Direct = HRESULT(STDAPICALLTYPE*)(bool, int, LPCWSTR, IUnknown*, Done*);
  const auto create = win::find_export<Direct>(
      load_library(*folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll"),
      "CreateWebViewEnvironmentWithOptionsInternal");
  if (!create) return fail("the WebView2 runtime cannot be loaded: {}", win::last_error_text());
  return create(true, 0, profile.c_str(), options, done);
}

}  // namespace

Result<> create_webview_environment(const Path& profile, Done* done) {
  // The options object is a temporary that lives until start_runtime returns. Whoever needs it
  // longer has to hold a reference.
  const auto started = start_runtime(profile, win::make_com<EnvironmentOptions>().Get(), done);
  if (!started) return fail(started.error());
  // The loader reports a missing runtime with this code, so it gets the same text as a failed
  // registry search.
  if (*started == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return fail(kNotInstalled);
  if (FAILED(*started)) {
    return fail("the WebView2 runtime did not start: {}", win::hresult_text(*started));
  }
  return {};
}

Result<std::string> webview_runtime_version() {
  using Query = HRESULT(STDAPICALLTYPE*)(LPCWSTR, LPWSTR*);
  if (const auto query = loader_export<Query>("GetAvailableCoreWebView2BrowserVersionString")) {
    win::TaskText version;
    if (FAILED(query(nullptr, version.put())) || !version) return fail(kNotInstalled);
    return win::narrow(version.get());
  }
  return installed_runtime_folder().map(
      [](const Path& folder) { return path_text(folder.filename()); });
}

}  // namespace orvella::shell
