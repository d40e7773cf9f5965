/*
 * Hosts a WebView2 page inside a parent window, serves its files from memory and passes its
 * messages on. Starting is a chain of asynchronous steps: environment, controller, settings and
 * events, script, then navigation, where each completion handler begins the next step. on_started
 * hears of success at the end of the chain or of the step that failed. After a crash, recover()
 * reloads the page or runs the whole chain again, so on_started can be called more than once. Once
 * closed_ is set, late callbacks are dropped.
 */
#include "shell/web_view_win.h"

#include <shlwapi.h>

#include "base/records.h"
#include "base/system_win.h"
#include "base/text.h"
#include "shell/runtime_win.h"
#include "win/error.h"

namespace orvella::shell {
namespace {

// Makes a function into any of the COM handler interfaces whose Invoke takes two arguments. The
// runtime is told S_OK whatever the body did.
template <class Interface, class First, class Second>
class Callback final : public win::ComObject<Interface> {
 public:
  explicit Callback(std::function<void(First, Second)> body) : body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) override {
    // The body may close the web view, which lets go of this object.
    const win::ComPtr<Interface> alive(this);
    body_(first, second);
    return S_OK;
  }

 private:
  std::function<void(First, Second)> body_;
};

// Empty when the getter fails.
template <class Object>
std::string text_of(Object* object, HRESULT (Object::*getter)(LPWSTR*)) {
  // The runtime allocates the string and TaskText owns it, so it must be converted before this
  // returns.
  win::TaskText text;
  if (FAILED((object->*getter)(text.put())) || !text) return {};
  return win::narrow(text.get());
}

// For what an older runtime may not have.
template <class Interface, class Value>
void put_if_known(IUnknown* object, HRESULT (Interface::*setter)(Value),
                  std::type_identity_t<Value> value) {
  // The setter's own result is ignored too. Value is deduced from the setter alone, which lets
  // callers pass FALSE or a braced colour.
  if (const auto known = win::com_query<Interface>(object)) (known->Get()->*setter)(value);
}

// The list is evaluated in full, from left to right, before this runs. Every call in it is
// therefore made even if an early one fails, and only the first failure is returned.
HRESULT first_failure(std::initializer_list<HRESULT> results) {
  for (const HRESULT result : results) {
    if (FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace

template <class Interface, class First, class Second>
win::ComPtr<Interface> WebView::handler(void (WebView::*method)(First, Second)) {
  // The handler holds a weak reference, because a strong one would let the web view keep itself
  // alive through its own subscriptions. weak_from_this also means that the object must already
  // belong to a shared_ptr when start() is called. After close(), a completion that is still under
  // way does nothing.
  return win::make_com<Callback<Interface, First, Second>>(
      [weak = weak_from_this(), method](First first, Second second) {
        const auto self = weak.lock();
        if (self && !self->closed_) self->loop_.guard([&] { (*self.*method)(first, second); });
      });
}

template <class Interface, class Args>
HRESULT WebView::subscribe(HRESULT (ICoreWebView2::*add)(Interface*, EventToken*),
                           void (WebView::*method)(ICoreWebView2*, Args*)) {
  // The token for unsubscribing is dropped, since the subscriptions are meant to last as long as
  // the controller.
  EventToken until_closed;
  return (view_.Get()->*add)(handler<Interface>(method).Get(), &until_closed);
}

// A failure to begin is returned here; failures of the later steps arrive through on_started.
Result<> WebView::start() {
  using Done = ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
  return create_webview_environment(options_.profile,
                                    handler<Done>(&WebView::on_environment).Get());
}

// Reports a failed step and tells the caller whether to go on. Callers stop at the first false, so
// one broken start gives one report.
bool WebView::succeeded(HRESULT result, std::string_view step) {
  if (SUCCEEDED(result)) return true;
  options_.on_started(fail("WebView2 failed {}: {}", step, win::hresult_text(result)));
  return false;
}

void WebView::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (!succeeded(result, "to start")) return;
  environment_ = environment;
  using Done = ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
  // Two results are checked for each asynchronous step: this one says whether it was accepted, and
  // the one given to the handler says how it ended. If it is not accepted, the handler is not
  // called.
  succeeded(environment->CreateCoreWebView2Controller(options_.parent,
                                                      handler<Done>(&WebView::on_controller).Get()),
            "to create a web view");
}

void WebView::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (!succeeded(result, "to create a web view")) return;
  controller_ = controller;
  // The order matters: the settings and the subscriptions both need view_, and a failure skips the
  // steps after it.
  if (!succeeded(controller->get_CoreWebView2(view_.GetAddressOf()), "to create a web view") ||
      !succeeded(restrict_browser(), "to take its settings") ||
      !succeeded(subscribe_all(), "to take its event handlers")) {
    return;
  }
  if (options_.transparent) {
    put_if_known(controller, &ICoreWebView2Controller2::put_DefaultBackgroundColor, {0, 0, 0, 0});
  }
  // Until now there was no controller, so earlier changes of the parent's size, visibility and
  // focus were ignored. These two calls catch up with them.
  follow_parent();
  if (GetFocus() == options_.parent) focus();

  using Done = ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
  succeeded(view_->AddScriptToExecuteOnDocumentCreated(
                win::wide(options_.script).c_str(), handler<Done>(&WebView::on_script_added).Get()),
            "to take the bridge");
}

// Only now is the script sure to be in the first document.
void WebView::on_script_added(HRESULT result, LPCWSTR) {
  // view_ is null if the web view was released while the script was being added. Success means
  // that the navigation was accepted, not that the page has loaded; on_loaded tells that.
  if (view_ && succeeded(result, "to take the bridge") &&
      succeeded(view_->Navigate(win::wide(options_.address).c_str()), "to open the page")) {
    options_.on_started({});
  }
}

// Settings from later interfaces are switched off where the runtime has them, and their failures
// are ignored. The four at the end belong to the base interface, and a failure there stops the
// start.
HRESULT WebView::restrict_browser() {
  win::ComPtr<ICoreWebView2Settings> settings;
  if (const HRESULT got = view_->get_Settings(settings.GetAddressOf()); FAILED(got)) return got;
  put_if_known(settings.Get(), &ICoreWebView2Settings3::put_AreBrowserAcceleratorKeysEnabled,
               FALSE);
  put_if_known(settings.Get(), &ICoreWebView2Settings4::put_IsGeneralAutofillEnabled, FALSE);
  put_if_known(settings.Get(), &ICoreWebView2Settings5::put_IsPinchZoomEnabled, FALSE);
  put_if_known(settings.Get(), &ICoreWebView2Settings6::put_IsSwipeNavigationEnabled, FALSE);
  put_if_known(controller_.Get(), &ICoreWebView2Controller4::put_AllowExternalDrop, FALSE);
  return first_failure({
      settings->put_IsStatusBarEnabled(FALSE),
      settings->put_AreDevToolsEnabled(FALSE),
      settings->put_AreHostObjectsAllowed(FALSE),
      settings->put_IsZoomControlEnabled(FALSE),
  });
}

HRESULT WebView::subscribe_all() {
  // The events for requests come only for addresses that match a filter. This one is the page root
  // followed by anything.
  const std::wstring own_files = win::wide(kPageRoot) + L"*";
  // All of this is in place before the first navigation, so even the first document is answered by
  // on_request.
  return first_failure({
      subscribe(&ICoreWebView2::add_NavigationStarting, &WebView::on_navigation),
      subscribe(&ICoreWebView2::add_FrameNavigationStarting, &WebView::on_navigation),
      subscribe(&ICoreWebView2::add_NavigationCompleted, &WebView::on_navigated),
      subscribe(&ICoreWebView2::add_NewWindowRequested, &WebView::on_new_window),
      subscribe(&ICoreWebView2::add_PermissionRequested, &WebView::on_permission),
      subscribe(&ICoreWebView2::add_WebResourceRequested, &WebView::on_request),
      subscribe(&ICoreWebView2::add_WebMessageReceived, &WebView::on_message),
      subscribe(&ICoreWebView2::add_ProcessFailed, &WebView::on_process_failed),
      view_->AddWebResourceRequestedFilter(own_files.c_str(), ResourceContext::All),
  });
}

// Serves the page itself and the frames in it. If the address cannot be read it is empty, which is
// not one of our own, so that navigation is cancelled as well.
void WebView::on_navigation(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
  const std::string address = text_of(args, &ICoreWebView2NavigationStartingEventArgs::get_Uri);
  if (is_own_address(address)) return;
  args->put_Cancel(TRUE);
  record(RecordLevel::Warn, "cancelled a navigation to " + ellipsize(address, 200));
}

// Comes again after each reload. A failed load is not reported through on_loaded.
void WebView::on_navigated(ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL loaded = FALSE;
  if (SUCCEEDED(args->get_IsSuccess(&loaded)) && loaded && options_.on_loaded) options_.on_loaded();
}

void WebView::on_new_window(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
  // Marked as handled without supplying a window, so none opens.
  args->put_Handled(TRUE);
  record(RecordLevel::Warn, "refused a page's request for a new window");
}

void WebView::on_permission(ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
  // Applies to every kind of permission, and the user is not asked.
  args->put_State(PermissionState::Deny);
}

void WebView::on_request(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
  win::ComPtr<ICoreWebView2WebResourceRequest> request;
  if (!environment_ || FAILED(args->get_Request(request.GetAddressOf()))) return;
  const std::string address = text_of(request.Get(), &ICoreWebView2WebResourceRequest::get_Uri);
  // The address is checked before the lookup because find_page_file removes the root's length
  // unchecked. An address that could not be read is empty and would be too short for that.
  const auto* file = is_own_address(address) ? find_page_file(options_.pages, address) : nullptr;
  if (!file) return;

  // SHCreateMemStream copies the bytes and returns a stream that already carries one reference.
  // Writing it through GetAddressOf takes that reference over, where a plain assignment would add
  // a second and leak the stream.
  win::ComPtr<IStream> content;
  *content.GetAddressOf() = SHCreateMemStream(reinterpret_cast<const BYTE*>(file->bytes.data()),
                                              static_cast<UINT>(file->bytes.size()));
  const std::wstring headers = L"Content-Type: " + win::wide(content_type(*file));
  win::ComPtr<ICoreWebView2WebResourceResponse> response;
  HRESULT result = environment_->CreateWebResourceResponse(
      content.Get(), 200, L"OK", headers.c_str(), response.GetAddressOf());
  // The response is attached only if it was created, and result keeps whichever error came first
  // for the record.
  if (SUCCEEDED(result)) result = args->put_Response(response.Get());
  if (FAILED(result)) {
    record(RecordLevel::Error,
           fmt::format("could not serve {}: {}", file->key, win::hresult_text(result)));
  }
}

void WebView::on_message(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
  using Args = ICoreWebView2WebMessageReceivedEventArgs;
  // A message that is not a string makes the getter fail, so the handler gets an empty text. The
  // address of the sending document goes along, so that the receiver can tell who sent it.
  options_.on_message(text_of(args, &Args::get_Source),
                      text_of(args, &Args::TryGetWebMessageAsString));
}

void WebView::on_process_failed(ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
  ProcessFailure failure;
  if (FAILED(args->get_ProcessFailedKind(&failure))) return;
  record(RecordLevel::Error,
         fmt::format("a WebView2 process failed (kind {})", static_cast<int>(failure)));
  // The runtime recovers from the other kinds by itself.
  if (failure != ProcessFailure::BrowserExited && failure != ProcessFailure::RendererExited) return;

  // A page that fails again straight away stays down, rather than being restarted without end.
  const Millis now = monotonic_now();
  // The time is that of the last recovery, not of the last failure. After a recovery at 0 s, a
  // failure at 4 s is left alone, and one at 12 s is recovered again.
  if (recovered_at_ && now - *recovered_at_ < 10s) return;
  // The work is posted because recover() may close the controller, whose event is still being
  // handled here. The task holds a strong reference, so the object lives until it has run.
  recovered_at_ = now;
  (void)loop_.post([self = shared_from_this(), failure] { self->recover(failure); });
}

void WebView::recover(ProcessFailure failure) {
  // close() may have come between the posting and this call.
  if (closed_) return;
  // When only the renderer is gone, a reload is enough. If that is refused, or the browser process
  // has exited, everything is released and built anew.
  if (failure == ProcessFailure::RendererExited && view_ && SUCCEEDED(view_->Reload())) return;
  release();
  // No caller is waiting for this start, so its failure goes to on_started.
  if (auto started = start(); !started) options_.on_started(std::move(started));
}

void WebView::release() {
  // Closed explicitly before the references go, because dropping them alone need not end the web
  // view. With the members null, the methods below do nothing, and a second release is harmless.
  if (controller_) controller_->Close();
  view_.Reset();
  controller_.Reset();
  environment_.Reset();
}

void WebView::close() {
  // Set first, so that callbacks arriving while the controller closes are already ignored.
  closed_ = true;
  release();
}

// To be called whenever the parent is resized, shown, hidden, minimised or restored.
void WebView::follow_parent() {
  if (!controller_) return;
  const bool minimized = IsIconic(options_.parent);
  // A minimised window has no client area, and the page should keep its layout.
  RECT bounds;
  if (!minimized && GetClientRect(options_.parent, &bounds)) controller_->put_Bounds(bounds);
  // The page counts as visible only while the parent is shown and not minimised.
  controller_->put_IsVisible(IsWindowVisible(options_.parent) && !minimized);
}

void WebView::parent_moved() {
  // The bounds are relative to the parent and do not change in a move, so the runtime has to be
  // told in order to place its own popups correctly.
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView::focus() {
  if (controller_) controller_->MoveFocus(FocusReason::Programmatic);
}

void WebView::post(const std::string& json) {
  // The text must be valid JSON. Without a view, before the start has got that far or during a
  // recovery, the message is dropped and not kept for later.
  if (view_) view_->PostWebMessageAsJson(win::wide(json).c_str());
}

}  // namespace orvella::shell
