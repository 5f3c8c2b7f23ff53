/*
 * Plays the WebView2 runtime for the window under test, with COM objects built by hand from
 * function tables. The window enters through the exported creation function and goes from
 * environment to controller to view to settings, and what it sets on the way is kept in a record.
 * The test holds the same object as a FakeRuntime: it reads the record and raises page events,
 * which are sent to the web view's thread and call the handlers the window registered. A view and
 * the handler for an event must therefore exist before that event is raised. A mutex guards the
 * record, since test and window may use different threads.
 */
#include "fake_runtime.hpp"

#include "shell/webview2/webview2_interfaces.hpp"

#include <functional>
#include <mutex>

namespace tintorel::testing {
namespace {

using namespace tintorel::webview2;

// The runtime's objects live as long as the DLL: reference counts are not kept.
template <class Interface>
HRESULT STDMETHODCALLTYPE same_object(Interface* self, REFIID, void** object) {
  *object = self;
  // Whatever interface is asked for, the answer is the object itself, so a query for an interface
  // it does not have succeeds too.
  return S_OK;
}
// Serves as both AddRef and Release: the count reads 1 and nothing is freed.
template <class Interface>
ULONG STDMETHODCALLTYPE one(Interface*) {
  return 1;
}
// Starts a table with the three IUnknown functions and null in the other slots. A method the
// window begins to call must be filled in below, or the call goes through a null pointer.
template <class Table, class Interface>
Table unknown_table() {
  Table table{};
  table.QueryInterface = same_object<Interface>;
  table.AddRef = one<Interface>;
  table.Release = one<Interface>;
  return table;
}
// The same three functions in table order, for tables written as constant initialisers.
#define FAKE_UNKNOWN(Interface) same_object<Interface>, one<Interface>, one<Interface>

// COM hands out strings that the caller frees with CoTaskMemFree, so each call makes a new copy
// with that allocator. The extra character is the terminating null: "GET" takes 4 wide characters,
// 8 bytes.
LPWSTR handed_over(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
  return copy;
}

// Reads on from the stream's current position until a read fails or brings 0 bytes. The count has
// to be checked too, because a stream may report its end with a success code. No stream gives an
// empty body.
std::string stream_bytes(IStream* stream) {
  std::string bytes;
  if (stream == nullptr) return bytes;
  char buffer[4096];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0) bytes.append(buffer, read);
  return bytes;
}

// Holds one handler per event, a later one replacing the earlier. The new handler is referenced
// before the old one is released, so registering the same handler twice does not destroy it in
// between.
template <class Handler>
void keep(Handler*& slot, Handler* handler) {
  handler->table->AddRef(handler);
  if (slot != nullptr) slot->table->Release(slot);
  slot = handler;
}

// The interface comes first, so that the pointer the window holds can be cast back to the whole
// response.
struct Response {
  ICoreWebView2WebResourceResponse com;
  ServedResponse served;
};

// The arguments of one event: the interface first, then what the window set.
struct NavigationArgs {
  ICoreWebView2NavigationStartingEventArgs com;
  std::wstring uri;
  // Stays FALSE, which lets the navigation go on, unless the handler sets it.
  BOOL cancel = FALSE;
};
struct NewWindowArgs {
  ICoreWebView2NewWindowRequestedEventArgs com;
  std::wstring uri;
  // Read by the window; the flag after it is the window's answer.
  BOOL by_user = FALSE;
  BOOL handled = FALSE;
};
struct Request {
  ICoreWebView2WebResourceRequest com;
  std::wstring uri;
};
struct ResourceArgs {
  ICoreWebView2WebResourceRequestedEventArgs com;
  // Borrowed from the caller's stack, valid only while the event is being raised.
  Request* request;
  // Null as long as the handler gives no response, which request() reports as nullopt.
  Response* response = nullptr;
};
struct MessageArgs {
  ICoreWebView2WebMessageReceivedEventArgs com;
  std::wstring source;
  std::wstring json;
};

// The cast holds because the interface is the first member of each argument struct and so shares
// its address. Args must be the struct the object was made as; nothing checks it.
template <class Args, class Interface>
Args& args_of(Interface* self) {
  return *reinterpret_cast<Args*>(self);
}

// The state of the whole fake, of which there is one object, `runtime`. The mutex covers the two
// results, the requests, the record, has_view_ and source_; the window handle and the handlers are
// used without it.
class Runtime final : public FakeRuntime {
 public:
  // Puts back success and an empty record. The handlers and the window handle stay, and are
  // replaced when the next view sets its own.
  void reset() override {
    std::lock_guard lock(mutex_);
    entry_result_ = environment_result_ = S_OK;
    requests_.clear();
    record_ = {};
    has_view_ = false;
    source_.clear();
  }
  // Makes the creation call itself fail, so that its completion handler is not called.
  void fail_entry(HRESULT result) override {
    std::lock_guard lock(mutex_);
    entry_result_ = result;
  }
  // Lets the creation call reach its handler, which is then given this failure and no environment.
  void fail_environment(HRESULT result) override {
    std::lock_guard lock(mutex_);
    environment_result_ = result;
  }
  std::vector<EnvironmentRequest> environment_requests() override {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  bool has_view() override {
    std::lock_guard lock(mutex_);
    return has_view_;
  }
  // Returns a copy made under the lock, so the test can look at it while the window goes on
  // recording.
  ViewRecord view() override {
    std::lock_guard lock(mutex_);
    return record_;
  }

  // The arguments can live on this stack because on_window returns only after the handler has. For
  // the same reason the window has to set its response before its handler returns; one set later
  // is not seen.
  std::optional<ServedResponse> request(const std::wstring& uri) override {
    Request request{{&request_table}, uri};
    ResourceArgs args{{&resource_args_table}, &request};
    on_window([&] { resource_handler_->table->Invoke(resource_handler_, &view_, &args.com); });
    if (args.response == nullptr) return std::nullopt;
    return args.response->served;
  }
  // Returns true when the window cancelled the navigation. Only one that was let through changes
  // the source, as a page would that really moved.
  bool navigate(const std::wstring& uri) override {
    NavigationArgs args{{&navigation_args_table}, uri};
    on_window([&] { navigation_handler_->table->Invoke(navigation_handler_, &view_, &args.com); });
    if (!args.cancel) set_source(uri);
    return args.cancel;
  }
  // Returns whether the window handled the request; no window is opened here in either case.
  bool open_window(const std::wstring& uri, bool by_user) override {
    NewWindowArgs args{{&new_window_args_table}, uri, by_user ? TRUE : FALSE};
    on_window([&] { new_window_handler_->table->Invoke(new_window_handler_, &view_, &args.com); });
    return args.handled;
  }
  // The source is whatever the test names, independent of source_, so a message can seem to come
  // from another page than the one shown.
  void message(const std::wstring& source, const std::wstring& json) override {
    MessageArgs args{{&message_args_table}, source, json};
    on_window([&] { message_handler_->table->Invoke(message_handler_, &view_, &args.com); });
  }

  HRESULT create_environment(bool check, int type, LPCWSTR folder, IUnknown* options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    HRESULT reported = S_OK;
    {
      // The lock ends with this block, before the handler is called. The handler may create the
      // controller at once, which records under the same mutex, and locking it twice on one thread
      // would hang.
      std::lock_guard lock(mutex_);
      requests_.push_back({check, type, folder != nullptr ? folder : L"", options != nullptr});
      // The request is noted before this return, so failed attempts are listed as well.
      if (FAILED(entry_result_)) return entry_result_;
      reported = environment_result_;
    }
    // Called within the creation call, so the handler has run by the time the window gets the
    // result.
    return handler->table->Invoke(handler, reported, SUCCEEDED(reported) ? &environment_ : nullptr);
  }

 private:
  // Static, because the COM functions that use them are given an interface pointer and not this
  // object. They are defined after `runtime`, which they work on.
  template <class Field>
  static void record(Field ViewRecord::*field, Field value);
  static void set_source(const std::wstring& uri);

  // Runs `work` on the thread that created the web view, waiting for it.
  void on_window(const std::function<void()>& work) {
    ::SendMessageW(window_, WM_APP, 0, reinterpret_cast<LPARAM>(&work));
  }
  // WM_APP carries the address of the caller's function. SendMessageW waits until this procedure
  // returns, so the function is still alive, and across threads it runs only once the window's
  // thread handles messages.
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_APP) return ::DefWindowProcW(window, message, wparam, lparam);
    (*reinterpret_cast<const std::function<void()>*>(lparam))();
    return 0;
  }

  static HRESULT STDMETHODCALLTYPE create_controller(ICoreWebView2Environment*, HWND parent,
                                                     ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
  // Reads the content stream to its end right away, so the response does not depend on the stream
  // afterwards. The window gets the address of the interface part, which put_response casts back
  // to the whole.
  static HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment*, IStream* content, int status,
                                                   LPCWSTR reason, LPCWSTR headers,
                                                   ICoreWebView2WebResourceResponse** response) {
    *response = &(new Response{{&response_table}, {status, reason, headers, stream_bytes(content)}})->com;
    return S_OK;
  }

  static constexpr ICoreWebView2EnvironmentTable environment_table{FAKE_UNKNOWN(ICoreWebView2Environment),
                                                                   create_controller, create_response};
  static constexpr ICoreWebView2WebResourceResponseTable response_table{FAKE_UNKNOWN(ICoreWebView2WebResourceResponse)};
  // Only declared here, because their functions are in Tables, further down. `runtime` is built
  // before them but takes just their addresses, so that order does no harm.
  static const ICoreWebView2Controller2Table controller_table;
  static const ICoreWebView2Table view_table;
  static const ICoreWebView2SettingsTable settings_table;
  static const ICoreWebView2NavigationStartingEventArgsTable navigation_args_table;
  static const ICoreWebView2NewWindowRequestedEventArgsTable new_window_args_table;
  static const ICoreWebView2WebResourceRequestedEventArgsTable resource_args_table;
  static const ICoreWebView2WebResourceRequestTable request_table;
  static const ICoreWebView2WebMessageReceivedEventArgsTable message_args_table;

 public:
  std::mutex mutex_;
  HRESULT entry_result_ = S_OK;
  HRESULT environment_result_ = S_OK;
  std::vector<EnvironmentRequest> requests_;
  ViewRecord record_;
  bool has_view_ = false;
  // The address get_Source reports, changed by the window's own Navigate and by navigations the
  // test raises.
  std::wstring source_;
  // Belongs to the thread that created the controller; on_window sends its work through it.
  HWND window_ = nullptr;
  ICoreWebView2Environment environment_{&environment_table};
  // Points at the first part of the larger Controller2 table, so the same object also serves as an
  // ICoreWebView2Controller2.
  ICoreWebView2Controller controller_{&controller_table.controller};
  ICoreWebView2 view_{&view_table};
  ICoreWebView2Settings settings_{&settings_table};
  ICoreWebView2NavigationStartingEventHandler* navigation_handler_ = nullptr;
  ICoreWebView2NewWindowRequestedEventHandler* new_window_handler_ = nullptr;
  ICoreWebView2WebResourceRequestedEventHandler* resource_handler_ = nullptr;
  ICoreWebView2WebMessageReceivedEventHandler* message_handler_ = nullptr;

  friend struct Tables;
};

Runtime runtime;

// Field is deduced from both arguments, so the value must have exactly the member's type. That is
// why callers write std::optional<COLORREF>(...) instead of passing a bare colour.
template <class Field>
void Runtime::record(Field ViewRecord::*field, Field value) {
  std::lock_guard lock(runtime.mutex_);
  runtime.record_.*field = std::move(value);
}

void Runtime::set_source(const std::wstring& uri) {
  std::lock_guard lock(runtime.mutex_);
  runtime.source_ = uri;
}

// Adds to one of the record's lists. Item is deduced twice here too, hence the std::wstring(...)
// around the raw strings of the callers.
template <class Item>
void append(std::vector<Item> ViewRecord::*field, Item item) {
  std::lock_guard lock(runtime.mutex_);
  (runtime.record_.*field).push_back(std::move(item));
}

// Completes within the call: it makes the message window, notes the parent and calls the handler
// before it returns.
HRESULT STDMETHODCALLTYPE Runtime::create_controller(ICoreWebView2Environment*, HWND parent,
                                                     ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // A window of the calling thread, which is the web view's: the page's doings are
  // sent through it.
  WNDCLASSW type{};
  type.lpfnWndProc = window_procedure;
  type.hInstance = ::GetModuleHandleW(nullptr);
  type.lpszClassName = L"FakeWebView2";
  ::RegisterClassW(&type);
  // HWND_MESSAGE makes a window that is not shown and only receives messages. For a later view the
  // class is already registered; the failure of that second registration is ignored and the name
  // still works.
  runtime.window_ = ::CreateWindowW(L"FakeWebView2", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
  record(&ViewRecord::parent, parent);
  // No lock is held here, since the handler calls back into functions that take it. has_view_ is
  // set only afterwards, so a test that waits for it finds everything done that the handler does
  // itself.
  const HRESULT result = handler->table->Invoke(handler, S_OK, &runtime.controller_);
  std::lock_guard lock(runtime.mutex_);
  runtime.has_view_ = true;
  return result;
}

// The functions behind the tables, grouped in a struct so that Runtime can name them as one friend
// and they can reach its private record() and set_source(). The setters note what they are given
// and report success.
struct Tables {
  static HRESULT STDMETHODCALLTYPE controller_query(ICoreWebView2Controller* self, REFIID, void** object) {
    *object = self;  // ICoreWebView2Controller2 too: its table extends this one
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE put_visible(ICoreWebView2Controller*, BOOL visible) {
    Runtime::record(&ViewRecord::visible, visible != FALSE);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE put_bounds(ICoreWebView2Controller*, RECT bounds) {
    Runtime::record(&ViewRecord::bounds, bounds);
    return S_OK;
  }
  // Only notes the call; the controller and view go on answering.
  static HRESULT STDMETHODCALLTYPE close(ICoreWebView2Controller*) {
    Runtime::record(&ViewRecord::closed, true);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE get_view(ICoreWebView2Controller*, ICoreWebView2** view) {
    *view = &runtime.view_;
    return S_OK;
  }
  // The alpha part is dropped. RGB puts red in the lowest byte: r=1, g=2, b=3 is kept as
  // 0x00030201. The optional tells a colour that was not set from black.
  static HRESULT STDMETHODCALLTYPE put_background(ICoreWebView2Controller2*, Color colour) {
    Runtime::record(&ViewRecord::background, std::optional<COLORREF>(RGB(colour.r, colour.g, colour.b)));
    return S_OK;
  }

  static HRESULT STDMETHODCALLTYPE get_settings(ICoreWebView2*, ICoreWebView2Settings** settings) {
    *settings = &runtime.settings_;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE get_source(ICoreWebView2*, LPWSTR* uri) {
    std::lock_guard lock(runtime.mutex_);
    *uri = handed_over(runtime.source_);
    return S_OK;
  }
  // Moves the source at once and does not call the NavigationStarting handler. A test that wants
  // the window's decision on an address uses Runtime::navigate.
  static HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2*, LPCWSTR uri) {
    append(&ViewRecord::navigations, std::wstring(uri));
    Runtime::set_source(uri);
    return S_OK;
  }
  // The registration token is not written, here and in the other add functions, so the window has
  // nothing to unregister with.
  static HRESULT STDMETHODCALLTYPE add_navigation(ICoreWebView2*, ICoreWebView2NavigationStartingEventHandler* handler,
                                                  EventRegistrationToken*) {
    keep(runtime.navigation_handler_, handler);
    return S_OK;
  }
  // The script is kept, not run. Its completion is reported within the call, with the same id "1"
  // for each script.
  static HRESULT STDMETHODCALLTYPE add_script(ICoreWebView2*, LPCWSTR script,
                                              ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    append(&ViewRecord::scripts, std::wstring(script));
    if (handler != nullptr) handler->table->Invoke(handler, S_OK, L"1");
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE post_json(ICoreWebView2*, LPCWSTR json) {
    append(&ViewRecord::posted, std::wstring(json));
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE add_message(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventHandler* handler,
                                               EventRegistrationToken*) {
    keep(runtime.message_handler_, handler);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE add_new_window(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                  EventRegistrationToken*) {
    keep(runtime.new_window_handler_, handler);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE add_resource(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                EventRegistrationToken*) {
    keep(runtime.resource_handler_, handler);
    return S_OK;
  }
  // The filter is only noted. request() does not compare its address with it, so a test can raise
  // requests that a real filter would hold back.
  static HRESULT STDMETHODCALLTYPE add_filter(ICoreWebView2*, LPCWSTR uri, WebResourceContext) {
    append(&ViewRecord::resource_filters, std::wstring(uri));
    return S_OK;
  }

  // Accepted without a note, as is the status bar setting below; a test cannot see either in the
  // record.
  static HRESULT STDMETHODCALLTYPE put_web_messages(ICoreWebView2Settings*, BOOL) { return S_OK; }
  static HRESULT STDMETHODCALLTYPE put_status_bar(ICoreWebView2Settings*, BOOL) { return S_OK; }
  static HRESULT STDMETHODCALLTYPE put_dev_tools(ICoreWebView2Settings*, BOOL enabled) {
    Runtime::record(&ViewRecord::dev_tools, enabled != FALSE);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE put_host_objects(ICoreWebView2Settings*, BOOL allowed) {
    Runtime::record(&ViewRecord::host_objects, allowed != FALSE);
    return S_OK;
  }

  static HRESULT STDMETHODCALLTYPE navigation_uri(ICoreWebView2NavigationStartingEventArgs* self, LPWSTR* uri) {
    *uri = handed_over(args_of<NavigationArgs>(self).uri);
    return S_OK;
  }
  // Writes into the arguments on the stack of Runtime::navigate, which reads them once the handler
  // has returned.
  static HRESULT STDMETHODCALLTYPE put_cancel(ICoreWebView2NavigationStartingEventArgs* self, BOOL cancel) {
    args_of<NavigationArgs>(self).cancel = cancel;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE new_window_uri(ICoreWebView2NewWindowRequestedEventArgs* self, LPWSTR* uri) {
    *uri = handed_over(args_of<NewWindowArgs>(self).uri);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE put_handled(ICoreWebView2NewWindowRequestedEventArgs* self, BOOL handled) {
    args_of<NewWindowArgs>(self).handled = handled;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE by_user(ICoreWebView2NewWindowRequestedEventArgs* self, BOOL* user) {
    *user = args_of<NewWindowArgs>(self).by_user;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE get_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                               ICoreWebView2WebResourceRequest** request) {
    *request = &args_of<ResourceArgs>(self).request->com;
    return S_OK;
  }
  // The response must come from create_response, as the cast takes it for the interface part of a
  // Response. Only the pointer is kept, and request() copies the served content out of it.
  static HRESULT STDMETHODCALLTYPE put_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                ICoreWebView2WebResourceResponse* response) {
    args_of<ResourceArgs>(self).response = reinterpret_cast<Response*>(response);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE request_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
    *uri = handed_over(args_of<Request>(self).uri);
    return S_OK;
  }
  // Requests raised by the test have no method of their own: each one is a GET.
  static HRESULT STDMETHODCALLTYPE request_method(ICoreWebView2WebResourceRequest*, LPWSTR* method) {
    *method = handed_over(L"GET");
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE message_source(ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* source) {
    *source = handed_over(args_of<MessageArgs>(self).source);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE message_json(ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* json) {
    *json = handed_over(args_of<MessageArgs>(self).json);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE message_text(ICoreWebView2WebMessageReceivedEventArgs*, LPWSTR* text) {
    *text = nullptr;
    return E_INVALIDARG;  // the page posts objects, not strings
  }
};

// Filled in by hand and not by unknown_table(), because the three IUnknown slots sit inside the
// nested `controller` part and not at the top of this table.
const ICoreWebView2Controller2Table Runtime::controller_table = [] {
  ICoreWebView2Controller2Table table{};
  table.controller.QueryInterface = Tables::controller_query;
  table.controller.AddRef = one<ICoreWebView2Controller>;
  table.controller.Release = one<ICoreWebView2Controller>;
  table.controller.put_IsVisible = Tables::put_visible;
  table.controller.put_Bounds = Tables::put_bounds;
  table.controller.Close = Tables::close;
  table.controller.get_CoreWebView2 = Tables::get_view;
  table.put_DefaultBackgroundColor = Tables::put_background;
  return table;
}();

// The functions the window may call on the view. Events the test can raise need their add function
// here, since without a registered handler there is nothing to invoke.
const ICoreWebView2Table Runtime::view_table = [] {
  auto table = unknown_table<ICoreWebView2Table, ICoreWebView2>();
  table.get_Settings = Tables::get_settings;
  table.get_Source = Tables::get_source;
  table.Navigate = Tables::navigate;
  table.add_NavigationStarting = Tables::add_navigation;
  table.AddScriptToExecuteOnDocumentCreated = Tables::add_script;
  table.PostWebMessageAsJson = Tables::post_json;
  table.add_WebMessageReceived = Tables::add_message;
  table.add_NewWindowRequested = Tables::add_new_window;
  table.add_WebResourceRequested = Tables::add_resource;
  table.AddWebResourceRequestedFilter = Tables::add_filter;
  return table;
}();

// Each switch the window sets needs a slot here, even one that is not recorded.
const ICoreWebView2SettingsTable Runtime::settings_table = [] {
  auto table = unknown_table<ICoreWebView2SettingsTable, ICoreWebView2Settings>();
  table.put_IsWebMessageEnabled = Tables::put_web_messages;
  table.put_IsStatusBarEnabled = Tables::put_status_bar;
  table.put_AreDevToolsEnabled = Tables::put_dev_tools;
  table.put_AreHostObjectsAllowed = Tables::put_host_objects;
  return table;
}();

// Gives the handler the address and takes its cancel flag; other properties of the event are left
// null.
const ICoreWebView2NavigationStartingEventArgsTable Runtime::navigation_args_table = [] {
  auto table = unknown_table<ICoreWebView2NavigationStartingEventArgsTable, ICoreWebView2NavigationStartingEventArgs>();
  table.get_Uri = Tables::navigation_uri;
  table.put_Cancel = Tables::put_cancel;
  return table;
}();

// Offers the address and whether the user asked for the window, and takes back whether the request
// was handled.
const ICoreWebView2NewWindowRequestedEventArgsTable Runtime::new_window_args_table = [] {
  auto table = unknown_table<ICoreWebView2NewWindowRequestedEventArgsTable, ICoreWebView2NewWindowRequestedEventArgs>();
  table.get_Uri = Tables::new_window_uri;
  table.put_Handled = Tables::put_handled;
  table.get_IsUserInitiated = Tables::by_user;
  return table;
}();

// Joins the two halves of a request: the handler reads the Request through one slot and leaves its
// Response through the other.
const ICoreWebView2WebResourceRequestedEventArgsTable Runtime::resource_args_table = [] {
  auto table = unknown_table<ICoreWebView2WebResourceRequestedEventArgsTable, ICoreWebView2WebResourceRequestedEventArgs>();
  table.get_Request = Tables::get_request;
  table.put_Response = Tables::put_response;
  return table;
}();

// Only address and method can be read; the slots for a request's other properties are null.
const ICoreWebView2WebResourceRequestTable Runtime::request_table = [] {
  auto table = unknown_table<ICoreWebView2WebResourceRequestTable, ICoreWebView2WebResourceRequest>();
  table.get_Uri = Tables::request_uri;
  table.get_Method = Tables::request_method;
  return table;
}();

// Source and JSON come from the test's message. The text slot is filled so that asking for a
// string fails with a result the window can handle, instead of a call through null.
const ICoreWebView2WebMessageReceivedEventArgsTable Runtime::message_args_table = [] {
  auto table = unknown_table<ICoreWebView2WebMessageReceivedEventArgsTable, ICoreWebView2WebMessageReceivedEventArgs>();
  table.get_Source = Tables::message_source;
  table.get_WebMessageAsJson = Tables::message_json;
  table.TryGetWebMessageAsString = Tables::message_text;
  return table;
}();

}  // namespace
}  // namespace tintorel::testing

// Exported with C linkage, so its name carries no C++ mangling and can be looked up in the DLL. It
// only passes its arguments on to the one runtime object.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_type, LPCWSTR user_data_folder, IUnknown* options,
    tintorel::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return tintorel::testing::runtime.create_environment(check_running_instance, runtime_type, user_data_folder, options,
                                                       handler);
}

// Gives the test the very object the window's calls reach. The DLL owns it, so the pointer is
// valid only while the DLL is loaded.
extern "C" __declspec(dllexport) tintorel::testing::FakeRuntime* fake_runtime() { return &tintorel::testing::runtime; }
