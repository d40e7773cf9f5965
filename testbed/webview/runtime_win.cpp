// Stands in for the WebView2 runtime: each web view is a page of the Chromium that index.js drives.
#include "webview/slots_win.h"

#include <wrl/client.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Ref = Microsoft::WRL::ComPtr<IUnknown>;

// Slots 0 to 2 belong to IUnknown, so the first method of a handler's own interface is in slot 3.
constexpr int kInvoke = 3;

// Takes over the single reference that SlotObject::make returns. Building a Ref from the pointer
// would add a second one, and the object would never be deleted.
Ref adopt(IUnknown* made) {
  Ref object;
  *object.GetAddressOf() = made;
  return object;
}

// The Ref adds a reference of its own, so a handler that the shell passes in outlives the call
// that brought it.
Ref held(Word argument) { return Ref(argument.to<IUnknown>()); }

// The receiver of an out parameter owns a reference, hence the AddRef beside the one that `object`
// keeps.
HRESULT give(const Ref& object, Word out) {
  return *out.to<IUnknown*>() = object.Get(), object->AddRef(), S_OK;
}

// The text is captured by value, so the slot still works after the string it was made from is
// gone.
auto getter(std::string text) {
  return [text = std::move(text)](const Words& words) {
    return *words[0].to<wchar_t*>() = task_text(text), S_OK;
  };
}

// Keeps a reference to the caller's variable, which must therefore outlive every call to the slot.
// Here those are locals of the function that raises the event.
auto setter(int& value) {
  return [&value](const Words& words) { return value = words[0].number(), S_OK; };
}

HRESULT accept(const Words&) { return S_OK; }

// As in the real runtime, completions and events come through the message loop and never nest.
class Dispatcher {
 public:
  static Dispatcher& instance() {
    // Never freed, so a reader thread that posts while the process exits still finds it. The first
    // call decides which thread owns the window and so runs the tasks; that is the shell's thread,
    // as it asks for the environment before anything else can post.
    static auto& dispatcher = *new Dispatcher;
    return dispatcher;
  }

  // May be called from any thread: the message only wakes the window's thread, which then runs the
  // task.
  void post(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    PostMessageW(window_, WM_APP, 0, 0);
  }

 private:
  Dispatcher() {
    const WNDCLASSW window_class{.lpfnWndProc = on_message, .lpszClassName = L"Testbed.WebView"};
    RegisterClassW(&window_class);
    window_ = CreateWindowW(window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr);
  }

  static LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_APP) return DefWindowProcW(window, message, wparam, lparam);
    Dispatcher& self = instance();
    // A task may run a message loop of its own, which brings a second WM_APP in here. It returns
    // at once, and its task stays queued for the outer loop, which goes on until the queue is
    // empty.
    if (std::exchange(self.busy_, true)) return 0;
    while (const auto task = self.take()) task();
    self.busy_ = false;
    return 0;
  }

  // An empty function ends the loop in on_message. The lock is released before the task runs, so a
  // task can itself post.
  std::function<void()> take() {
    const std::lock_guard lock(mutex_);
    if (tasks_.empty()) return nullptr;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }

  HWND window_;
  // Needs no lock, since only the window's thread touches it.
  bool busy_ = false;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// The slots of the add_ methods.
enum Event {
  NavigationStarting = 7,
  NavigationCompleted = 15,
  FrameNavigationStarting = 17,
  PermissionRequested = 23,
  ProcessFailed = 25,
  WebMessageReceived = 34,
  NewWindowRequested = 44,
  WebResourceRequested = 55
};

// A response has one method of the stand-in's own, which gives its fields.
constexpr int kResponseFields = 100;

// One web view. Calls from the shell go out over the link as messages, and messages from the link
// come back as events. The reader thread does nothing but receive and post, so handlers and COM
// objects are used on the window's thread alone.
class View : public std::enable_shared_from_this<View> {
 public:
  View(HWND parent, Ref done) : parent_(parent), done_(std::move(done)) {}

  void open(const std::string& browser_arguments) {
    // The view owns itself from here until close(). This can't be done in the constructor, where
    // no shared_ptr owns the object yet.
    alive_ = shared_from_this();
    // The thread holds only a weak pointer: with a shared one it could be the last owner and would
    // have to join itself. Using `this` for the link is fine, as the destructor waits for the
    // thread.
    reader_ = std::jthread([this, weak = weak_from_this()] {
      for (Fields message; !(message = link_.receive()).empty();) {
        // The message is copied because the loop reuses its variable. Messages still queued when
        // the view is closed are dropped by the check of alive_.
        Dispatcher::instance().post([weak, message] {
          if (const auto self = weak.lock(); self && self->alive_) self->on_message(message);
        });
      }
    });
    const char* program = std::getenv("TESTBED_PROGRAM");
    link_.send({"open", browser_arguments, program ? program : ""});
  }

 private:
  // Besides answering, this shared pointer keeps the view in existence as long as the COM object
  // that holds it, which is why the methods below can capture a bare `this`.
  std::function<bool()> is_open() {
    return [self = shared_from_this()] { return self->alive_ != nullptr; };
  }

  HRESULT tell(const Fields& message) const { return link_.send(message), S_OK; }

  Ref make_controller() {
    // A RECT is larger than a word, so the word holds its address. Only the size is passed on:
    // left 10 and right 810 give a width of 800.
    const auto bounds = [this](const Words& words) {
      const RECT& box = *words[0].to<RECT>();
      return tell(
          {"size", std::to_string(box.right - box.left), std::to_string(box.bottom - box.top)});
    };
    // All these ids answer with the same object and the same slots, because a COM interface that
    // extends another keeps the slots of its base.
    return adopt(SlotObject::make(
        {L"4d00c0d1-9434-4eb6-8078-8697a560334f", L"c979903e-d4ca-4228-92eb-47ee3fa96eab",
         L"97d418d5-a426-4e49-a151-e1a10f327d9e"},
        {
            {4,
             [this](const Words& words) {
               return tell({"visible", words[0].number() ? "1" : ""});
             }},
            {6, bounds},
            {12, accept},  // MoveFocus
            {23, accept},  // NotifyParentWindowPositionChanged
            {24, [this](const Words&) { return close(), S_OK; }},
            {25, [this](const Words& words) { return give(core_, words[0]); }},
            {27, accept},  // put_DefaultBackgroundColor
            {37, accept},  // put_AllowExternalDrop
        },
        is_open()));
  }

  static Ref make_settings() {
    SlotObject::Methods methods;
    // Only these setters are built. Any other slot, the getters included, reports itself on stderr
    // and gives E_NOTIMPL.
    for (const int put : {10, 12, 14, 16, 18, 24, 28, 30, 32}) methods[put] = accept;
    return adopt(SlotObject::make(
        {L"e562e4f0-d7fa-43ac-8d71-c05150499f00", L"fdb5ab74-af33-4854-84f0-0a631deb5eba",
         L"cb56846c-4168-4d53-b04f-03b6d6796ff2", L"183e7052-1d03-43a0-ab99-98e043b66b39",
         L"11cb3acd-9bc8-43b8-83bf-f40753714f87"},
        methods));
  }

  Ref make_core() {
    // The completion doesn't wait for the page, and every script gets the same id, "1".
    const auto add_script = [this](const Words& words) {
      Dispatcher::instance().post(
          [done = held(words[1])] { call_slot(done.Get(), kInvoke, S_OK, L"1"); });
      return tell({"script", words[0].text()});
    };
    SlotObject::Methods methods{
        {3, [](const Words& words) { return give(make_settings(), words[0]); }},
        {5,
         [this](const Words& words) {
           return tell({"navigate", words[0].text()});
         }},
        {27, add_script},
        {31, [this](const Words&) { return tell({"reload"}); }},
        {32,
         [this](const Words& words) {
           return tell({"post", words[0].text()});
         }},
        {57,
         [this](const Words& words) {
           // There is one filter, and a later call replaces it. A second argument other than 0 is
           // refused.
           return filter_ = words[0].text(), words[1].number() == 0 ? S_OK : E_NOTIMPL;
         }},
    };
    for (const Event event :
         {NavigationStarting, NavigationCompleted, FrameNavigationStarting, PermissionRequested,
          ProcessFailed, WebMessageReceived, NewWindowRequested, WebResourceRequested}) {
      // The enumerator serves as slot, key and registration token. Each event has one handler, so
      // adding another replaces the first.
      methods[event] = [this, event](const Words& words) {
        handlers_[event] = held(words[0]);
        *words[1].to<std::int64_t>() = event;
        return S_OK;
      };
    }
    return adopt(SlotObject::make({L"76eceacb-0462-4d94-ac83-423a6793775e"}, methods, is_open()));
  }

  void raise(Event event, const wchar_t* arguments_id, SlotObject::Methods arguments) {
    // Copies, because the handler may call Close, which clears handlers_ and core_ while the call
    // is still running.
    const Ref handler = handlers_[event], sender = core_;
    if (handler)
      call_slot(handler.Get(), kInvoke, sender.Get(),
                adopt(SlotObject::make({arguments_id}, std::move(arguments))).Get());
  }

  // Nothing comes from the network: what the shell does not serve fails to load.
  void on_request(const std::string& id, const std::string& address,
                  const std::string& navigation) {
    int cancelled = FALSE;
    // "main" stands for the page itself, any other text for a frame. With an empty one the request
    // is no navigation, so no event is raised and nothing can cancel it.
    if (!navigation.empty()) {
      raise(navigation == "main" ? NavigationStarting : FrameNavigationStarting,
            L"5b495469-e119-438a-9b18-7604f25f2e49",
            {{3, getter(address)}, {8, setter(cancelled)}});
    }
    Fields answer{"response", id, cancelled ? "aborted" : "failed"};
    if (!cancelled && filter_.ends_with('*') &&
        address.starts_with(filter_.substr(0, filter_.size() - 1))) {
      const Ref request = adopt(
          SlotObject::make({L"97055cd4-512c-4264-8b5f-e3f446cea6a5"}, {{3, getter(address)}}));
      raise(WebResourceRequested, L"453e667f-12c7-49d4-be6d-ddbe7956f57a",
            {{3, [&](const Words& words) { return give(request, words[0]); }},
             {5, [&](const Words& words) {
                // Copies the response into `answer` at once, so {"response", id, "failed"} becomes
                // {"response", id, "200", headers, body}. A response set after the handler has
                // returned would come too late, as the answer is sent right then.
                return call_slot(words[0].to<IUnknown>(), kResponseFields, &answer);
              }}});
    }
    tell(answer);
  }

  void on_message(const Fields& message) {
    const std::string& kind = message[0];
    const auto gives = [](int value) {
      return [value](const Words& words) { return *words[0].to<int>() = value, S_OK; };
    };
    if (kind == "opened") {
      core_ = make_core();
      // The core has to exist first, since the shell may ask the controller for it within this
      // very call. The exchange lets go of the handler after its one use.
      call_slot(std::exchange(done_, nullptr).Get(), kInvoke, S_OK, make_controller().Get());
    } else if (kind == "request") {
      on_request(message[1], message[2], message[3]);
    } else if (kind == "loaded") {
      raise(NavigationCompleted, L"30d68b7d-20d9-4752-a9ca-ec8448fbb5c1", {{3, gives(TRUE)}});
    } else if (kind == "message") {
      raise(WebMessageReceived, L"0f99a40c-e962-4207-9e92-e3d542eff849",
            {{3, getter(message[1])}, {5, [&](const Words& words) {
                                         // The third field is optional; without it the slot fails,
                                         // while slot 3 still gives the second field.
                                         return message.size() > 2 ? getter(message[2])(words)
                                                                   : E_INVALIDARG;
                                       }}});
    } else if (kind == "popup") {
      int handled = FALSE;
      raise(NewWindowRequested, L"34acb11c-fc37-4418-9132-f9c21d1eafb9", {{6, setter(handled)}});
      if (handled) tell({"closePopup"});
    } else if (kind == "failed") {
      raise(ProcessFailed, L"8155a9a4-1474-4a86-8cae-151b0fa6b8ca",
            {{3, gives(std::stoi(message[1]))}});
    } else if (kind == "closeButton") {
      PostMessageW(parent_, WM_CLOSE, 0, 0);
    }
  }

  void close() {
    // The reader has to come out of receive(), since the destructor of reader_ waits for it.
    link_.interrupt();
    handlers_.clear();
    // The core holds the view through is_open() and the view holds the core; this breaks the
    // circle. The controller being called still owns the view, so it survives the reset of alive_.
    core_.Reset();
    alive_.reset();
  }

  const HWND parent_;
  Ref done_;
  Ref core_;
  std::map<Event, Ref> handlers_;
  std::string filter_;
  std::shared_ptr<View> alive_;  // Until Close, as the real one.
  Link link_{"TESTBED_WEBVIEW_PORT"};
  // Declared last and so destroyed first: the thread is joined while link_ still exists.
  std::jthread reader_;
};

HRESULT create_response(const Words& words) {
  std::string body;
  char chunk[16384];
  // A failed read counts as the end of the body, just like one that gives no bytes.
  for (ULONG size = 0;
       SUCCEEDED(words[0].to<IStream>()->Read(chunk, sizeof chunk, &size)) && size > 0;)
    body.append(chunk, size);
  // Everything is copied here, because the response may be used after the caller has released the
  // stream and its strings.
  const auto fields = [status = words[1].number(), headers = words[3].text(),
                       body](const Words& out) {
    Fields& answer = *out[0].to<Fields>();
    answer.back() = std::to_string(status);
    answer.insert(answer.end(), {headers, body});
    return S_OK;
  };
  *words[4].to<IUnknown*>() =
      SlotObject::make({L"aafcc94f-fa27-48fd-97df-830ef75aaec9"}, {{kResponseFields, fields}});
  return S_OK;
}

// A failed call and a null string both come back as "". CoTaskMemFree accepts null.
std::string option(IUnknown* options, int slot) {
  wchar_t* text = nullptr;
  const std::string value = SUCCEEDED(call_slot(options, slot, &text)) && text ? narrow(text) : "";
  CoTaskMemFree(text);
  return value;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT
    CreateWebViewEnvironmentWithOptionsInternal(bool, int, const wchar_t* profile,
                                                IUnknown* options, IUnknown* done) {
  APTTYPE apartment;
  APTTYPEQUALIFIER qualifier;
  // Completions arrive through the calling thread's message loop, which a multithreaded apartment
  // doesn't promise. A thread without COM fails here too.
  if (FAILED(CoGetApartmentType(&apartment, &qualifier)) || apartment == APTTYPE_MTA)
    return RPC_E_CHANGED_MODE;
  if (!profile || !*profile || option(options, 7).empty()) return E_INVALIDARG;

  // The options are read now and kept as text, so the environment needs no reference to them.
  const auto create_controller = [arguments = option(options, 3)](const Words& words) {
    const auto parent = reinterpret_cast<HWND>(words[0].bits);
    if (!IsWindow(parent)) return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    // The temporary pointer ends with this statement; what keeps the view is the alive_ that
    // open() sets.
    std::make_shared<View>(parent, held(words[1]))->open(arguments);
    return S_OK;
  };
  const Ref environment = adopt(SlotObject::make({L"b96d755e-0319-4e92-a296-23436f46a1fc"},
                                                 {{3, create_controller}, {4, create_response}}));
  Dispatcher::instance().post([environment, handler = Ref(done)] {
    call_slot(handler.Get(), kInvoke, S_OK, environment.Get());
  });
  return S_OK;
}
