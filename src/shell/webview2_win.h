// The part of WebView2's binary interface that the shell calls. A method's place in its interface
// is all that binds it, so each slot before one that is used has a placeholder.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <cstdint>

namespace orvella::shell {

using EventToken = std::int64_t;

struct Color {
  BYTE alpha, red, green, blue;
};

enum class ResourceContext : int { All = 0 };
enum class FocusReason : int { Programmatic = 0 };
enum class PermissionState : int { Deny = 2 };
enum class ProcessFailure : int { BrowserExited = 0, RendererExited = 1 };

struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;

// clang-format off
#define METHOD virtual HRESULT STDMETHODCALLTYPE
#define UNUSED(slot) METHOD unused_##slot() = 0;

struct ICoreWebView2Settings : IUnknown {
  UNUSED(3) UNUSED(4) UNUSED(5) UNUSED(6) UNUSED(7) UNUSED(8) UNUSED(9)
  METHOD put_IsStatusBarEnabled(BOOL) = 0;
  UNUSED(11)
  METHOD put_AreDevToolsEnabled(BOOL) = 0;
  UNUSED(13) UNUSED(14) UNUSED(15)
  METHOD put_AreHostObjectsAllowed(BOOL) = 0;
  UNUSED(17)
  METHOD put_IsZoomControlEnabled(BOOL) = 0;
};

struct ICoreWebView2Settings3 : ICoreWebView2Settings {
  UNUSED(19) UNUSED(20) UNUSED(21) UNUSED(22) UNUSED(23)
  METHOD put_AreBrowserAcceleratorKeysEnabled(BOOL) = 0;
};

struct ICoreWebView2Settings4 : ICoreWebView2Settings3 {
  UNUSED(25) UNUSED(26) UNUSED(27)
  METHOD put_IsGeneralAutofillEnabled(BOOL) = 0;
};

struct ICoreWebView2Settings5 : ICoreWebView2Settings4 {
  UNUSED(29)
  METHOD put_IsPinchZoomEnabled(BOOL) = 0;
};

struct ICoreWebView2Settings6 : ICoreWebView2Settings5 {
  UNUSED(31)
  METHOD put_IsSwipeNavigationEnabled(BOOL) = 0;
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  METHOD get_Uri(LPWSTR*) = 0;
};

struct ICoreWebView2WebResourceResponse : IUnknown {};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  METHOD get_Request(ICoreWebView2WebResourceRequest**) = 0;
  UNUSED(4)
  METHOD put_Response(ICoreWebView2WebResourceResponse*) = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  METHOD get_Source(LPWSTR*) = 0;
  UNUSED(4)
  METHOD TryGetWebMessageAsString(LPWSTR*) = 0;
};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  METHOD get_Uri(LPWSTR*) = 0;
  UNUSED(4) UNUSED(5) UNUSED(6) UNUSED(7)
  METHOD put_Cancel(BOOL) = 0;
};

struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  METHOD get_IsSuccess(BOOL*) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  UNUSED(3) UNUSED(4) UNUSED(5)
  METHOD put_Handled(BOOL) = 0;
};

struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  UNUSED(3) UNUSED(4) UNUSED(5) UNUSED(6)
  METHOD put_State(PermissionState) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  METHOD get_ProcessFailedKind(ProcessFailure*) = 0;
};

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  METHOD Invoke(HRESULT, ICoreWebView2Environment*) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  METHOD Invoke(HRESULT, ICoreWebView2Controller*) = 0;
};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  METHOD Invoke(HRESULT, LPCWSTR) = 0;
};

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*) = 0;
};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) = 0;
};

struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) = 0;
};

struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) = 0;
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*) = 0;
};

struct ICoreWebView2PermissionRequestedEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*) = 0;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  METHOD Invoke(ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) = 0;
};

struct ICoreWebView2 : IUnknown {
  METHOD get_Settings(ICoreWebView2Settings**) = 0;
  UNUSED(4)
  METHOD Navigate(LPCWSTR) = 0;
  UNUSED(6)
  METHOD add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler*, EventToken*) = 0;
  UNUSED(8) UNUSED(9) UNUSED(10) UNUSED(11) UNUSED(12) UNUSED(13) UNUSED(14)
  METHOD add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler*, EventToken*) = 0;
  UNUSED(16)
  METHOD add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler*, EventToken*) = 0;
  UNUSED(18) UNUSED(19) UNUSED(20) UNUSED(21) UNUSED(22)
  METHOD add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler*, EventToken*) = 0;
  UNUSED(24)
  METHOD add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler*, EventToken*) = 0;
  UNUSED(26)
  METHOD AddScriptToExecuteOnDocumentCreated(
      LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) = 0;
  UNUSED(28) UNUSED(29) UNUSED(30)
  METHOD Reload() = 0;
  METHOD PostWebMessageAsJson(LPCWSTR) = 0;
  UNUSED(33)
  METHOD add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler*, EventToken*) = 0;
  UNUSED(35) UNUSED(36) UNUSED(37) UNUSED(38) UNUSED(39) UNUSED(40) UNUSED(41) UNUSED(42)
  UNUSED(43)
  METHOD add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler*, EventToken*) = 0;
  UNUSED(45) UNUSED(46) UNUSED(47) UNUSED(48) UNUSED(49) UNUSED(50) UNUSED(51) UNUSED(52)
  UNUSED(53) UNUSED(54)
  METHOD add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler*, EventToken*) = 0;
  UNUSED(56)
  METHOD AddWebResourceRequestedFilter(LPCWSTR, ResourceContext) = 0;
};

struct ICoreWebView2Controller : IUnknown {
  UNUSED(3)
  METHOD put_IsVisible(BOOL) = 0;
  UNUSED(5)
  METHOD put_Bounds(RECT) = 0;
  UNUSED(7) UNUSED(8) UNUSED(9) UNUSED(10) UNUSED(11)
  METHOD MoveFocus(FocusReason) = 0;
  UNUSED(13) UNUSED(14) UNUSED(15) UNUSED(16) UNUSED(17) UNUSED(18) UNUSED(19) UNUSED(20)
  UNUSED(21) UNUSED(22)
  METHOD NotifyParentWindowPositionChanged() = 0;
  METHOD Close() = 0;
  METHOD get_CoreWebView2(ICoreWebView2**) = 0;
};

struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  UNUSED(26)
  METHOD put_DefaultBackgroundColor(Color) = 0;
};

struct ICoreWebView2Controller4 : ICoreWebView2Controller2 {
  UNUSED(28) UNUSED(29) UNUSED(30) UNUSED(31) UNUSED(32) UNUSED(33) UNUSED(34) UNUSED(35)
  UNUSED(36)
  METHOD put_AllowExternalDrop(BOOL) = 0;
};

struct ICoreWebView2Environment : IUnknown {
  METHOD CreateCoreWebView2Controller(
      HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) = 0;
  METHOD CreateWebResourceResponse(
      IStream*, int, LPCWSTR, LPCWSTR, ICoreWebView2WebResourceResponse**) = 0;
};

struct ICoreWebView2EnvironmentOptions : IUnknown {
  METHOD get_AdditionalBrowserArguments(LPWSTR*) = 0;
  METHOD put_AdditionalBrowserArguments(LPCWSTR) = 0;
  METHOD get_Language(LPWSTR*) = 0;
  METHOD put_Language(LPCWSTR) = 0;
  METHOD get_TargetCompatibleBrowserVersion(LPWSTR*) = 0;
  METHOD put_TargetCompatibleBrowserVersion(LPCWSTR) = 0;
  METHOD get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL*) = 0;
  METHOD put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) = 0;
};

#undef UNUSED
#undef METHOD

}  // namespace orvella::shell

__CRT_UUID_DECL(orvella::shell::ICoreWebView2Settings,
    0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Settings3,
    0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Settings4,
    0xcb56846c, 0x4168, 0x4d53, 0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Settings5,
    0x183e7052, 0x1d03, 0x43a0, 0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Settings6,
    0x11cb3acd, 0x9bc8, 0x43b8, 0x83, 0xbf, 0xf4, 0x07, 0x53, 0x71, 0x4f, 0x87)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2WebResourceRequest,
    0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2WebResourceResponse,
    0xaafcc94f, 0xfa27, 0x48fd, 0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2WebResourceRequestedEventArgs,
    0x453e667f, 0x12c7, 0x49d4, 0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2WebMessageReceivedEventArgs,
    0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2NavigationStartingEventArgs,
    0x5b495469, 0xe119, 0x438a, 0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2NavigationCompletedEventArgs,
    0x30d68b7d, 0x20d9, 0x4752, 0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2NewWindowRequestedEventArgs,
    0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2PermissionRequestedEventArgs,
    0x973ae2ef, 0xff18, 0x4894, 0x8f, 0xb2, 0x3c, 0x75, 0x8f, 0x04, 0x68, 0x10)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2ProcessFailedEventArgs,
    0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
    0x4e8a3389, 0xc9d8, 0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
    0x6c4819f3, 0xc9b7, 0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
    0xb99369f3, 0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2WebResourceRequestedEventHandler,
    0xab00b74c, 0x15f1, 0x4646, 0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2WebMessageReceivedEventHandler,
    0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2NavigationStartingEventHandler,
    0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2NavigationCompletedEventHandler,
    0xd33a35bf, 0x1c49, 0x4f98, 0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2NewWindowRequestedEventHandler,
    0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2PermissionRequestedEventHandler,
    0x15e1c6a3, 0xc72a, 0x4df3, 0x91, 0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2ProcessFailedEventHandler,
    0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2,
    0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Controller,
    0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Controller2,
    0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Controller4,
    0x97d418d5, 0xa426, 0x4e49, 0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2Environment,
    0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc)
__CRT_UUID_DECL(orvella::shell::ICoreWebView2EnvironmentOptions,
    0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5)
// clang-format on
