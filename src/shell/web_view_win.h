// A WebView2 control that fills a window and shows only the embedded pages. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/files.h"
#include "shell/main_loop_win.h"
#include "shell/pages.h"
#include "shell/webview2_win.h"
#include "win/com.h"

namespace orvella::shell {

struct WebViewOptions {
  HWND parent;
  Path profile;
  PageSet pages;
  std::string address;
  // Runs in every document before its own scripts.
  std::string script;
  bool transparent;
  // The page is on its way, or never will be. It comes again when the browser had to be restarted.
  std::function<void(Result<>)> on_started;
  std::function<void()> on_loaded;
  std::function<void(std::string source, std::string message)> on_message;
};

class WebView : public std::enable_shared_from_this<WebView> {
 public:
  WebView(MainLoop& loop, WebViewOptions options) : loop_(loop), options_(std::move(options)) {}

  // Returns at once: nothing here waits for the runtime. Unless it fails, on_started follows.
  Result<> start();
  void close();

  // Takes over the parent's size and visibility.
  void follow_parent();
  void parent_moved();
  void focus();

  // Dropped while there is no page.
  void post(const std::string& json);

 private:
  template <class Interface, class First, class Second>
  win::ComPtr<Interface> handler(void (WebView::*method)(First, Second));
  template <class Interface, class Args>
  HRESULT subscribe(HRESULT (ICoreWebView2::*add)(Interface*, EventToken*),
                    void (WebView::*method)(ICoreWebView2*, Args*));

  bool succeeded(HRESULT result, std::string_view step);
  void on_environment(HRESULT result, ICoreWebView2Environment* environment);
  void on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void on_script_added(HRESULT result, LPCWSTR id);
  HRESULT restrict_browser();
  HRESULT subscribe_all();

  void on_navigation(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args);
  void on_navigated(ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args);
  void on_new_window(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args);
  void on_permission(ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args);
  void on_request(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args);
  void on_message(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args);
  void on_process_failed(ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args);
  void recover(ProcessFailure failure);
  void release();

  MainLoop& loop_;
  WebViewOptions options_;
  win::ComPtr<ICoreWebView2Environment> environment_;
  win::ComPtr<ICoreWebView2Controller> controller_;
  win::ComPtr<ICoreWebView2> view_;
  bool closed_ = false;
  std::optional<Millis> recovered_at_;
};

}  // namespace orvella::shell
