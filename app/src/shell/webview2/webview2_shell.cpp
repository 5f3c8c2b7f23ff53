/*
 * Opens the program's window, puts a WebView2 view in it and carries calls, answers and events
 * between the page and the program. The window is made first; the environment, the controller and
 * the view follow through callbacks, each step asking for the next, and the page is navigated to
 * last. A failure on that path ends in give_up, which tells the user and closes the window.
 * Messages from the page go through on_page_message to answer_call, and the reply is sent at once
 * or later. Work for the window's thread travels as window messages, either a heap-allocated
 * function or a bare signal that events are waiting.
 */
#include "shell/webview2/webview2_shell.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/windows/wide_text.hpp"
#include "shell/link_opener.hpp"
#include "shell/page_files.hpp"
#include "json/strict_parse.hpp"
#include "shell/webview2/bridge_script.hpp"
#include "shell/webview2/page_origin.hpp"
#include "shell/webview2/runtime_loader.hpp"
#include "state/app_identity.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <fmt/format.h>
#include <shlwapi.h>

#include <memory>
#include <utility>

namespace tintorel::app {
namespace {

using namespace webview2;
using platform::windows::narrow;
using platform::windows::widen;

// Sizes of the client area at 96 DPI. They are scaled to the monitor, and the frame is added on
// top before use.
constexpr int window_width = 1180, window_height = 760;
constexpr int minimum_width = 900, minimum_height = 600;
constexpr const wchar_t* window_class = L"TintorelWindow";
// lParam: a std::function<void()>* to run on the window's thread.
constexpr UINT run_work = WM_APP + 1;
// The page's events wait to be posted.
constexpr UINT post_waiting_events = WM_APP + 2;

// Text the runtime handed over, which is ours to free.
std::string taken(LPWSTR text) {
  if (text == nullptr) return {};
  // Converted before the free, because the copy has to be made while the runtime's buffer still
  // exists.
  std::string bytes = narrow(text);
  ::CoTaskMemFree(text);
  return bytes;
}

std::string hresult_text(HRESULT result) { return fmt::format("0x{:08X}", static_cast<unsigned long>(result)); }

// USER_DEFAULT_SCREEN_DPI is 96, so 1180 pixels at 144 DPI become 1180 * 144 / 96 = 1770. MulDiv
// rounds to the nearest whole number and uses a 64-bit intermediate product.
int scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// The response to a request of the page: `bytes` with its type and the page's policy.
Held<ICoreWebView2WebResourceResponse> response(ICoreWebView2Environment* environment, std::string_view bytes,
                                                std::string_view mime) {
  // The stream holds its own copy of the bytes, so a picture's buffer may be gone by the time the
  // runtime reads the response.
  IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  // Header lines are separated by CRLF with none after the last. `nosniff` makes the browser keep
  // to the declared type, so a wrong type here can stop a script or style sheet from loading.
  const std::wstring headers = widen(fmt::format("Content-Type: {}\r\nContent-Security-Policy: {}\r\n"
                                                 "X-Content-Type-Options: nosniff",
                                                 mime, page_content_policy));
  // Stays empty if the runtime cannot make the response; on_resource tests for that before using
  // it.
  Held<ICoreWebView2WebResourceResponse> answer;
  environment->table->CreateWebResourceResponse(environment, stream, 200, L"OK", headers.c_str(), answer.out());
  if (stream != nullptr) stream->Release();
  return answer;
}

}  // namespace

WebView2Shell::WebView2Shell(WindowOptions options, Notice& notice, std::filesystem::path user_data)
    : options_(options),
      notice_(notice),
      user_data_(std::move(user_data)),
      window_operations_{[this] { start_dragging(); }, [this] { toggle_maximize(); }},
      events_([this] {
        // Copied once so that the null test and the post use the same handle, even if WM_DESTROY
        // clears the member in between. The result tells the event queue whether a wake-up was
        // really posted.
        const HWND target = posted_to_;
        return target != nullptr && ::PostMessageW(target, post_waiting_events, 0, 0) != FALSE;
      }) {}

WebView2Shell::~WebView2Shell() {
  // After a normal run WM_NCDESTROY has already set window_ to null and nothing happens here.
  // Otherwise this must run on the thread that created the window, as DestroyWindow works only
  // there.
  if (window_ != nullptr) ::DestroyWindow(window_);
}

int WebView2Shell::run(std::function<CommandCall()> setup) {
  // Kept rather than called: on_controller runs it once the view exists.
  setup_ = std::move(setup);
  // The web view wants its thread in a single-threaded apartment, and the window drawn
  // at each monitor's own scale rather than stretched.
  const HRESULT apartment = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const int status = open_and_loop();
  // Each successful CoInitializeEx, S_FALSE included, needs one CoUninitialize. A failed one, as
  // when the thread is already in another kind of apartment, must not be balanced.
  if (SUCCEEDED(apartment)) ::CoUninitialize();
  return status;
}

int WebView2Shell::open_and_loop() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = window_procedure;
  type.hInstance = instance;
  type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  type.lpszClassName = window_class;
  ::RegisterClassExW(&type);

  const UINT dpi = ::GetDpiForSystem();
  // The rectangle starts as the client area and grows outwards by the frame, so left and top turn
  // negative and the window's size is right - left by bottom - top.
  RECT frame{0, 0, scaled(window_width, dpi), scaled(window_height, dpi)};
  ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  const std::wstring title = widen(product_name);
  // `this` travels as the creation parameter to WM_NCCREATE, which stores it with the window.
  // Messages therefore reach on_message before this call returns.
  window_ = ::CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    log::error(log_targets::program, "the window could not be created: error {}", ::GetLastError());
    return 1;
  }
  // From here on post and the event queue can reach the window; before this they find null and
  // post nothing.
  posted_to_ = window_;
  ::ShowWindow(window_, SW_SHOWDEFAULT);

  auto started = start_environment(user_data_, [this](HRESULT result, ICoreWebView2Environment* environment) {
    on_environment(result, environment);
  });
  // give_up destroys the window, and WM_DESTROY queues the quit message. The loop below then ends
  // by itself, so no separate return is needed.
  if (!started) give_up(started.error());

  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the loop. The null window
  // lets through messages for every window of the thread, which the runtime's callbacks depend on.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  window_open_ = false;
  return status_;
}

void WebView2Shell::give_up(const std::string& why) {
  log::error(log_targets::program, "the window cannot show the page: {}", why);
  notice_.show(runtime_needed_title, runtime_needed_text);
  // Set before the window is destroyed, because WM_DESTROY passes status_ on as the exit code.
  status_ = 1;
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void WebView2Shell::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    return give_up(fmt::format("the WebView2 Runtime did not start: HRESULT {}", hresult_text(result)));
  }
  // The runtime lends the pointer for the length of the callback; this adds the reference that
  // environment_ keeps.
  environment->table->AddRef(environment);
  environment_ = Held(environment);
  auto* handler = Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::make(
      iid_controller_completed_handler, [this](HRESULT created, ICoreWebView2Controller* controller) {
        on_controller(created, controller);
        return S_OK;
      });
  // `asked` covers only the request itself. Whether a controller was created is reported to
  // on_controller, usually after this method has returned.
  const HRESULT asked = environment->table->CreateCoreWebView2Controller(environment, window_, handler);
  handler->table->Release(handler);
  if (FAILED(asked)) give_up(fmt::format("the web view could not be created: HRESULT {}", hresult_text(asked)));
}

void WebView2Shell::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    return give_up(fmt::format("the web view could not be created: HRESULT {}", hresult_text(result)));
  }
  controller->table->AddRef(controller);
  controller_ = Held(controller);
  if (FAILED(controller->table->get_CoreWebView2(controller, view_.out())) || !view_) {
    return give_up("the web view has no page");
  }
  {
    // The view gets the stored colour before it is made visible. paint does not take colour_mutex_
    // itself, so it can be called with the lock held.
    std::lock_guard lock(colour_mutex_);
    paint(colour_);
  }
  Held<ICoreWebView2Settings> settings;
  // Settings are applied when they can be had; without them the view still opens with the
  // runtime's defaults.
  if (SUCCEEDED(view_->table->get_Settings(view_.get(), settings.out())) && settings) {
    settings->table->put_IsWebMessageEnabled(settings.get(), TRUE);
    settings->table->put_AreHostObjectsAllowed(settings.get(), FALSE);
    settings->table->put_IsStatusBarEnabled(settings.get(), FALSE);
    settings->table->put_AreDevToolsEnabled(settings.get(), options_.automation ? TRUE : FALSE);
  }
  // Must come before Navigate: the bridge script applies only to documents created after it is
  // added, and the first requests need the filter and handler in place.
  watch_page();
  fit_view();
  controller->table->put_IsVisible(controller, TRUE);
  // Set before setup_ runs, since set_background refuses and present's work does nothing while it
  // is false. commands_ is then filled before the page loads and can make its first call.
  window_open_ = true;
  commands_ = setup_();
  view_->table->Navigate(view_.get(), page_address);
}

void WebView2Shell::watch_page() {
  ICoreWebView2* view = view_.get();
  // One token serves all the registrations and is overwritten by each, because the handlers are
  // never removed one by one.
  EventRegistrationToken token{};
  auto* navigation = Callback<ICoreWebView2NavigationStartingEventHandler>::make(
      iid_navigation_starting_handler,
      [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return on_navigation(args); });
  view->table->add_NavigationStarting(view, navigation, &token);
  // The view keeps its own reference to a registered handler, so the one from make is given up.
  // The same pairing follows each registration below.
  navigation->table->Release(navigation);

  auto* new_window = Callback<ICoreWebView2NewWindowRequestedEventHandler>::make(
      iid_new_window_requested_handler,
      [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return on_new_window(args); });
  view->table->add_NewWindowRequested(view, new_window, &token);
  new_window->table->Release(new_window);

  view->table->AddWebResourceRequestedFilter(view, page_requests, web_resource_context_all);
  auto* resource = Callback<ICoreWebView2WebResourceRequestedEventHandler>::make(
      iid_web_resource_requested_handler,
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return on_resource(args); });
  view->table->add_WebResourceRequested(view, resource, &token);
  resource->table->Release(resource);

  auto* message = Callback<ICoreWebView2WebMessageReceivedEventHandler>::make(
      iid_web_message_received_handler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_page_message(args); });
  view->table->add_WebMessageReceived(view, message, &token);
  message->table->Release(message);
  // The script runs in each new document before the page's own scripts, so they can rely on the
  // bridge. The completion handler only logs a failure, and navigation does not wait for it.
  const std::wstring script = widen(bridge_script());
  auto* added = Callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::make(
      iid_add_script_completed_handler, [](HRESULT result, LPCWSTR) {
        if (FAILED(result)) log::error(log_targets::program, "the page's bridge was not installed: HRESULT {}", hresult_text(result));
        return S_OK;
      });
  view->table->AddScriptToExecuteOnDocumentCreated(view, script.c_str(), added);
  added->table->Release(added);
}

HRESULT WebView2Shell::on_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR text = nullptr;
  args->table->get_Uri(args, &text);
  const std::string uri = taken(text);
  if (is_page_address(uri)) {
    // A new document: nobody listens yet, and what waited is not for it.
    events_.forget_listeners();
    return S_OK;
  }
  // Any address outside the page's origin is cancelled here, so the window keeps showing its own
  // page. A link meant for the browser takes the new-window route in on_new_window.
  args->table->put_Cancel(args, TRUE);
  log::info(log_targets::program, "refused the page's navigation to {}", uri);
  return S_OK;
}

HRESULT WebView2Shell::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  args->table->put_Handled(args, TRUE);  // and no window: the page has one
  LPWSTR text = nullptr;
  args->table->get_Uri(args, &text);
  const std::string uri = taken(text);
  // Starts as FALSE so that a failed query counts as not asked for by the user, and the link is
  // refused.
  BOOL by_user = FALSE;
  args->table->get_IsUserInitiated(args, &by_user);
  // Our own addresses exist only inside the window.
  if (by_user && link_may_leave(uri) && !is_page_address(uri)) {
    log::info(log_targets::program, "opening {} outside the window", uri);
    options_.links.open(uri);
  } else {
    log::info(log_targets::program, "refused the page's navigation to {}", uri);
  }
  return S_OK;
}

HRESULT WebView2Shell::on_resource(ICoreWebView2WebResourceRequestedEventArgs* args) {
  Held<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->table->get_Request(args, request.out())) || !request) return S_OK;
  LPWSTR text = nullptr;
  request->table->get_Uri(request.get(), &text);
  const std::string uri = taken(text);
  const auto path = page_path_of(uri);
  if (!path) return S_OK;

  Held<ICoreWebView2WebResourceResponse> answer;
  // The program's own page files come first, so a picture with the same path cannot replace one.
  // The picture source is asked next, if there is one, without the leading slash: "/assets/app.js"
  // would become "assets/app.js".
  if (const PageAsset* asset = find_page_file(options_.page, *path)) {
    answer = response(environment_.get(), asset->bytes, mime_type_of(asset->path));
  } else if (auto picture = pictures_ ? pictures_(std::string_view(*path).substr(1)) : std::nullopt) {
    answer = response(environment_.get(), picture->bytes, picture->mime);
  } else {
    // The null stream gives an empty body. Answering 404 here also ends the request inside the
    // window instead of letting it go on.
    environment_->table->CreateWebResourceResponse(environment_.get(), nullptr, 404, L"Not Found",
                                                   L"Content-Type: text/plain; charset=utf-8", answer.out());
  }
  if (answer) args->table->put_Response(args, answer.get());
  return S_OK;
}

void WebView2Shell::fit_view() {
  // WM_SIZE arrives from the first ShowWindow, before there is a controller. on_controller calls
  // this again once there is one, so the early size is not lost.
  if (!controller_) return;
  RECT bounds{};
  ::GetClientRect(window_, &bounds);
  controller_->table->put_Bounds(controller_.get(), bounds);
}

void WebView2Shell::present() {
  post([this] {
    // Tested when the work runs, not when present is called, because the window may have closed in
    // between. A minimised window is restored first, since bringing it to the foreground alone
    // would leave it minimised.
    if (!window_open_) return;
    if (::IsIconic(window_)) ::ShowWindow(window_, SW_RESTORE);
    ::SetForegroundWindow(window_);
    log::info(log_targets::program, "another start of Tintorel brought this window forward");
  });
}

// Only the top frame of our own page is answered: the message's document and the
// view's.
HRESULT WebView2Shell::on_page_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR text = nullptr;
  args->table->get_Source(args, &text);
  const std::string source = taken(text);
  // The arguments name the document that sent the message, while the view names the top-level one.
  // Both must be of the page's origin, so a foreign frame inside the page gets no answer.
  view_->table->get_Source(view_.get(), &text);
  const std::string shown = taken(text);
  if (!is_page_address(source) || !is_page_address(shown)) {
    log::warn(log_targets::program, "ignored a message from {}", source);
    return S_OK;
  }
  args->table->get_WebMessageAsJson(args, &text);
  const std::string call = taken(text);
  const auto parsed = json::parse_strict(call);
  // Parsed here only to find the id; answer_call receives the original text. A message that is
  // malformed, not an object or has no id is answered with a null id.
  const boost::json::value* id = parsed && parsed->is_object() ? parsed->as_object().if_contains("id") : nullptr;
  const boost::json::value call_id = id != nullptr ? *id : nullptr;

  const PageCallTargets targets{window_operations_, [this](std::string event) { events_.listen(std::move(event)); },
                                commands_};
  // An outcome returned here is answered below at once. Otherwise the function made here answers
  // later: it has its own copy of the id, as the message is gone by then, and goes through post so
  // that the view is used only on the window's thread.
  const auto outcome = answer_call(call, targets, [this, call_id]() -> std::function<void(CallOutcome)> {
    return [this, call_id](CallOutcome later) {
      post([this, call_id, later = std::move(later)] { answer(call_id, later); });
    };
  });
  if (outcome) answer(call_id, *outcome);
  return S_OK;
}

void WebView2Shell::answer(const boost::json::value& id, const CallOutcome& outcome) {
  if (!view_) return;
  boost::json::object reply = answer_of(outcome);
  // Written after the outcome's own fields so that the caller's id stands. For id 7 the page
  // receives {"answer": {..., "id": 7}} and can match it to its call.
  reply["id"] = id;
  const std::wstring json = widen(boost::json::serialize(boost::json::object{{"answer", std::move(reply)}}));
  view_->table->PostWebMessageAsJson(view_.get(), json.c_str());
}

void WebView2Shell::emit(std::string_view event, const boost::json::value& payload) {
  // Serialised before it is queued, so the payload need not outlive this call.
  events_.push(event, boost::json::serialize(payload));
}

// Trailing line ends are removed before the line is queued, so "ready\r\n" reaches the page as
// "ready"; line breaks inside the text stay.
void WebView2Shell::forward_log(std::string_view target, std::string_view level, std::string_view line) {
  while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
  events_.push("log", boost::json::serialize(boost::json::object{{"target", target}, {"level", level}, {"message", line}}));
}

void WebView2Shell::post_events() {
  const auto batch = events_.take();
  if (!batch || !view_) return;
  // The batch is pasted in without escaping, so it has to be complete JSON already.
  const std::wstring json = widen(R"({"events":)" + *batch + "}");
  view_->table->PostWebMessageAsJson(view_.get(), json.c_str());
}

// The message makes Windows run its own move loop, so SendMessageW returns only when the drag has
// ended.
void WebView2Shell::start_dragging() {
  // The window's caption takes over the press that is under way.
  ::ReleaseCapture();
  ::SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void WebView2Shell::toggle_maximize() { ::ShowWindow(window_, ::IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE); }

Result<void> WebView2Shell::set_background(Colour colour) {
  if (!window_open_) return std::unexpected(std::string("the window is closed"));
  {
    // The colour may be set on one thread while the window's thread reads it for painting. The
    // lock covers only the copy, and the drawing is posted to the window's thread.
    std::lock_guard lock(colour_mutex_);
    colour_ = colour;
  }
  post([this, colour] { paint(colour); });
  return {};
}

// The window's own background, shown until the page paints, and the web view's.
void WebView2Shell::paint(Colour colour) {
  if (window_ != nullptr) ::InvalidateRect(window_, nullptr, TRUE);
  if (!controller_) return;
  ICoreWebView2Controller2* second = nullptr;
  // ICoreWebView2Controller2 is optional: without it only the window's own background takes the
  // colour.
  if (SUCCEEDED(controller_->table->QueryInterface(controller_.get(), iid_controller2, reinterpret_cast<void**>(&second))) &&
      second != nullptr) {
    second->table->put_DefaultBackgroundColor(second, Color{255, colour.red, colour.green, colour.blue});
    // Balances the reference from QueryInterface. Release sits in the embedded base table, which
    // is why the pointer is cast to the base type.
    second->table->controller.Release(reinterpret_cast<ICoreWebView2Controller*>(second));
  }
}

void WebView2Shell::post(std::function<void()> work) {
  // A window message can carry only a raw pointer. Once posted, the function belongs to the
  // run_work case, which frees it after running it; if the post fails, it is deleted here.
  auto* posted = new std::function<void()>(std::move(work));
  // A null window would be the calling thread's queue.
  const HWND target = posted_to_;
  if (target == nullptr || !::PostMessageW(target, run_work, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

LRESULT CALLBACK WebView2Shell::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    // Set here because on_message uses window_ for messages that arrive while CreateWindowExW is
    // still running.
    static_cast<WebView2Shell*>(creation->lpCreateParams)->window_ = window;
  }
  auto* shell = reinterpret_cast<WebView2Shell*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // WM_GETMINMAXINFO, for one, can arrive before WM_NCCREATE, when no shell is stored yet; such
  // messages get the default handling.
  if (shell == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  return shell->on_message(message, wparam, lparam);
}

LRESULT WebView2Shell::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case run_work: {
      // Takes ownership first, so the function is freed even if it throws.
      std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
      (*work)();
      return 0;
    }
    case post_waiting_events:
      post_events();
      return 0;
    case WM_GETMINMAXINFO: {
      const UINT dpi = ::GetDpiForWindow(window_);
      // The limit is for the whole window, so the frame is added to the scaled client size. At 120
      // DPI the client minimum is 900 * 120 / 96 = 1125 by 750.
      RECT frame{0, 0, scaled(minimum_width, dpi), scaled(minimum_height, dpi)};
      ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_ERASEBKGND: {
      Colour colour;
      {
        std::lock_guard lock(colour_mutex_);
        colour = colour_;
      }
      RECT area{};
      ::GetClientRect(window_, &area);
      const HBRUSH brush = ::CreateSolidBrush(RGB(colour.red, colour.green, colour.blue));
      ::FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
      ::DeleteObject(brush);
      // Nonzero tells Windows the background is done, so it does not erase again. The window class
      // has no brush of its own, which leaves this case as the source of the colour.
      return 1;
    }
    case WM_SIZE:
      fit_view();
      return 0;
    case WM_DPICHANGED: {
      // Windows suggests a rectangle that suits the new DPI. Taking it resizes the window, and the
      // WM_SIZE that follows refits the view.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MOVE:
      return 0;
    case WM_CLOSE:
      window_open_ = false;
      ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      window_open_ = false;
      // Cleared before the view is closed and the loop told to end, so that work arriving from now
      // on is deleted by post instead of being sent to a dying window.
      posted_to_ = nullptr;
      if (controller_) controller_->table->Close(controller_.get());
      ::PostQuitMessage(status_);
      return 0;
    case WM_NCDESTROY: {
      // The last message of the window. The handle is kept locally for the default handling, while
      // the null member stops the destructor and give_up from destroying the window again.
      const HWND window = std::exchange(window_, nullptr);
      return ::DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      return ::DefWindowProcW(window_, message, wparam, lparam);
  }
}

}  // namespace tintorel::app
