// One wrong slot or id crashes only against the real runtime. These are the numbers of
// SDK 1.0.2903.
#include "shell/webview2_win.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstring>

namespace orvella::shell {
namespace {

// GCC keeps a pointer to a virtual method as its offset in the table, plus one.
template <class Method>
std::size_t slot_of(Method method) {
  std::size_t offset;
  std::memcpy(&offset, &method, sizeof offset);
  return (offset - 1) / sizeof(void*);
}

#define SLOT(type, method, slot) \
  { #type "::" #method, slot_of(&type::method), slot }
#define ID(type, text) \
  { #type, __uuidof(type), text }

TEST(WebView2, MethodsSitInTheirSlots) {
  const struct {
    const char* name;
    std::size_t declared, published;
  } methods[] = {
      SLOT(ICoreWebView2Settings, put_IsStatusBarEnabled, 10),
      SLOT(ICoreWebView2Settings, put_AreDevToolsEnabled, 12),
      SLOT(ICoreWebView2Settings, put_AreHostObjectsAllowed, 16),
      SLOT(ICoreWebView2Settings, put_IsZoomControlEnabled, 18),
      SLOT(ICoreWebView2Settings3, put_AreBrowserAcceleratorKeysEnabled, 24),
      SLOT(ICoreWebView2Settings4, put_IsGeneralAutofillEnabled, 28),
      SLOT(ICoreWebView2Settings5, put_IsPinchZoomEnabled, 30),
      SLOT(ICoreWebView2Settings6, put_IsSwipeNavigationEnabled, 32),
      SLOT(ICoreWebView2WebResourceRequest, get_Uri, 3),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_Request, 3),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, put_Response, 5),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_Source, 3),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString, 5),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_Uri, 3),
      SLOT(ICoreWebView2NavigationStartingEventArgs, put_Cancel, 8),
      SLOT(ICoreWebView2NavigationCompletedEventArgs, get_IsSuccess, 3),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_Handled, 6),
      SLOT(ICoreWebView2PermissionRequestedEventArgs, put_State, 7),
      SLOT(ICoreWebView2ProcessFailedEventArgs, get_ProcessFailedKind, 3),
      SLOT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke, 3),
      SLOT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke, 3),
      SLOT(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, Invoke, 3),
      SLOT(ICoreWebView2WebResourceRequestedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2WebMessageReceivedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2NavigationStartingEventHandler, Invoke, 3),
      SLOT(ICoreWebView2NavigationCompletedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2NewWindowRequestedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2PermissionRequestedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2ProcessFailedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2, get_Settings, 3),
      SLOT(ICoreWebView2, Navigate, 5),
      SLOT(ICoreWebView2, add_NavigationStarting, 7),
      SLOT(ICoreWebView2, add_NavigationCompleted, 15),
      SLOT(ICoreWebView2, add_FrameNavigationStarting, 17),
      SLOT(ICoreWebView2, add_PermissionRequested, 23),
      SLOT(ICoreWebView2, add_ProcessFailed, 25),
      SLOT(ICoreWebView2, AddScriptToExecuteOnDocumentCreated, 27),
      SLOT(ICoreWebView2, Reload, 31),
      SLOT(ICoreWebView2, PostWebMessageAsJson, 32),
      SLOT(ICoreWebView2, add_WebMessageReceived, 34),
      SLOT(ICoreWebView2, add_NewWindowRequested, 44),
      SLOT(ICoreWebView2, add_WebResourceRequested, 55),
      SLOT(ICoreWebView2, AddWebResourceRequestedFilter, 57),
      SLOT(ICoreWebView2Controller, put_IsVisible, 4),
      SLOT(ICoreWebView2Controller, put_Bounds, 6),
      SLOT(ICoreWebView2Controller, MoveFocus, 12),
      SLOT(ICoreWebView2Controller, NotifyParentWindowPositionChanged, 23),
      SLOT(ICoreWebView2Controller, Close, 24),
      SLOT(ICoreWebView2Controller, get_CoreWebView2, 25),
      SLOT(ICoreWebView2Controller2, put_DefaultBackgroundColor, 27),
      SLOT(ICoreWebView2Controller4, put_AllowExternalDrop, 37),
      SLOT(ICoreWebView2Environment, CreateCoreWebView2Controller, 3),
      SLOT(ICoreWebView2Environment, CreateWebResourceResponse, 4),
      SLOT(ICoreWebView2EnvironmentOptions, get_AdditionalBrowserArguments, 3),
      SLOT(ICoreWebView2EnvironmentOptions, put_AdditionalBrowserArguments, 4),
      SLOT(ICoreWebView2EnvironmentOptions, get_Language, 5),
      SLOT(ICoreWebView2EnvironmentOptions, put_Language, 6),
      SLOT(ICoreWebView2EnvironmentOptions, get_TargetCompatibleBrowserVersion, 7),
      SLOT(ICoreWebView2EnvironmentOptions, put_TargetCompatibleBrowserVersion, 8),
      SLOT(ICoreWebView2EnvironmentOptions, get_AllowSingleSignOnUsingOSPrimaryAccount, 9),
      SLOT(ICoreWebView2EnvironmentOptions, put_AllowSingleSignOnUsingOSPrimaryAccount, 10),
  };
  for (const auto& method : methods) EXPECT_EQ(method.declared, method.published) << method.name;
}

TEST(WebView2, InterfacesHaveTheirIds) {
  const struct {
    const char* name;
    IID declared;
    const wchar_t* published;
  } interfaces[] = {
      ID(ICoreWebView2Settings, L"{e562e4f0-d7fa-43ac-8d71-c05150499f00}"),
      ID(ICoreWebView2Settings3, L"{fdb5ab74-af33-4854-84f0-0a631deb5eba}"),
      ID(ICoreWebView2Settings4, L"{cb56846c-4168-4d53-b04f-03b6d6796ff2}"),
      ID(ICoreWebView2Settings5, L"{183e7052-1d03-43a0-ab99-98e043b66b39}"),
      ID(ICoreWebView2Settings6, L"{11cb3acd-9bc8-43b8-83bf-f40753714f87}"),
      ID(ICoreWebView2WebResourceRequest, L"{97055cd4-512c-4264-8b5f-e3f446cea6a5}"),
      ID(ICoreWebView2WebResourceResponse, L"{aafcc94f-fa27-48fd-97df-830ef75aaec9}"),
      ID(ICoreWebView2WebResourceRequestedEventArgs, L"{453e667f-12c7-49d4-be6d-ddbe7956f57a}"),
      ID(ICoreWebView2WebMessageReceivedEventArgs, L"{0f99a40c-e962-4207-9e92-e3d542eff849}"),
      ID(ICoreWebView2NavigationStartingEventArgs, L"{5b495469-e119-438a-9b18-7604f25f2e49}"),
      ID(ICoreWebView2NavigationCompletedEventArgs, L"{30d68b7d-20d9-4752-a9ca-ec8448fbb5c1}"),
      ID(ICoreWebView2NewWindowRequestedEventArgs, L"{34acb11c-fc37-4418-9132-f9c21d1eafb9}"),
      ID(ICoreWebView2PermissionRequestedEventArgs, L"{973ae2ef-ff18-4894-8fb2-3c758f046810}"),
      ID(ICoreWebView2ProcessFailedEventArgs, L"{8155a9a4-1474-4a86-8cae-151b0fa6b8ca}"),
      ID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
         L"{4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}"),
      ID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
         L"{6c4819f3-c9b7-4260-8127-c9f5bde7f68c}"),
      ID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
         L"{b99369f3-9b11-47b5-bc6f-8e7895fcea17}"),
      ID(ICoreWebView2WebResourceRequestedEventHandler, L"{ab00b74c-15f1-4646-80e8-e76341d25d71}"),
      ID(ICoreWebView2WebMessageReceivedEventHandler, L"{57213f19-00e6-49fa-8e07-898ea01ecbd2}"),
      ID(ICoreWebView2NavigationStartingEventHandler, L"{9adbe429-f36d-432b-9ddc-f8881fbd76e3}"),
      ID(ICoreWebView2NavigationCompletedEventHandler, L"{d33a35bf-1c49-4f98-93ab-006e0533fe1c}"),
      ID(ICoreWebView2NewWindowRequestedEventHandler, L"{d4c185fe-c81c-4989-97af-2d3fa7ab5651}"),
      ID(ICoreWebView2PermissionRequestedEventHandler, L"{15e1c6a3-c72a-4df3-91d7-d097fbec6bfd}"),
      ID(ICoreWebView2ProcessFailedEventHandler, L"{79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1}"),
      ID(ICoreWebView2, L"{76eceacb-0462-4d94-ac83-423a6793775e}"),
      ID(ICoreWebView2Controller, L"{4d00c0d1-9434-4eb6-8078-8697a560334f}"),
      ID(ICoreWebView2Controller2, L"{c979903e-d4ca-4228-92eb-47ee3fa96eab}"),
      ID(ICoreWebView2Controller4, L"{97d418d5-a426-4e49-a151-e1a10f327d9e}"),
      ID(ICoreWebView2Environment, L"{b96d755e-0319-4e92-a296-23436f46a1fc}"),
      ID(ICoreWebView2EnvironmentOptions, L"{2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5}"),
  };
  for (const auto& each : interfaces) {
    IID published;
    ASSERT_EQ(IIDFromString(each.published, &published), S_OK);
    EXPECT_TRUE(each.declared == published) << each.name;
  }
}

}  // namespace
}  // namespace orvella::shell
