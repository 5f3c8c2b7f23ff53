/*
 * Describes enough of WebView2's COM binary interface for the window to call the runtime without
 * the SDK's header. A call is written object->table->Function(object, ...), and the runtime calls
 * back the same way through tables shaped by HandlerTable. The path runs from the entry point to
 * an environment, from there to a controller, then to the view and its settings, while event
 * arguments arrive in the handlers. Nothing checks the layout against the runtime: a slot added,
 * dropped or moved still compiles, and then a call lands in a different function.
 */
#pragma once

// The WebView2 runtime's COM interfaces that the window uses, declared as the runtime's
// binary interface lays them out: each interface is a struct whose first member points
// at its table of functions (`this` first, __stdcall), in the table's slot order.
// Slots the window never calls are kept as unnamed pointers so that the ones it calls
// sit where the runtime puts them.

#include <windows.h>
#include <objidl.h>

#include <cstdint>

namespace tintorel::webview2 {

// Filled in by the add_ functions to identify one registration. It is 64 bits wide on every
// architecture, since the runtime writes all eight bytes through the pointer it is given.
struct EventRegistrationToken {
  std::int64_t value;
};

// Passed by value to put_DefaultBackgroundColor, so the order of the four bytes is part of the
// binary interface: alpha comes first, and opaque red is {255, 255, 0, 0}.
struct Color {
  BYTE a, r, g, b;
};

// The fixed underlying type keeps the argument the size of an int, as the table's function
// expects. The one value declared matches requests of every kind, such as scripts, pictures and
// fetches.
enum WebResourceContext : int { web_resource_context_all = 0 };

// Declared ahead because the handlers and tables below refer to one another by pointer before
// their structs are complete.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Controller2;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs;

// IUnknown's three slots at the head of every table.
#define TINTOREL_WEBVIEW2_UNKNOWN(Self)                                                \
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Self * self, REFIID riid, void** object); \
  ULONG(STDMETHODCALLTYPE* AddRef)(Self * self);                                       \
  ULONG(STDMETHODCALLTYPE* Release)(Self * self)

// The callbacks the runtime calls: IUnknown and one Invoke(first, second).
template <class Self, class First, class Second>
struct HandlerTable {
  // Fills slots 0 to 2, which puts Invoke in slot 3. `self` has the handler's own type, so an
  // implementation can get from it back to its object.
  TINTOREL_WEBVIEW2_UNKNOWN(Self);
  HRESULT(STDMETHODCALLTYPE* Invoke)(Self* self, First first, Second second);
};

// Makes a handler struct whose only member is the table pointer, as COM requires at the start of
// an object. The Table alias lets generic code find the matching table type from the handler type.
// The last semicolon is left to the place of use.
#define TINTOREL_WEBVIEW2_HANDLER(Name, First, Second) \
  struct Name {                                        \
    using Table = HandlerTable<Name, First, Second>;   \
    const Table* table;                                \
  }

// The handlers for a finished operation receive an HRESULT first and the result second; the result
// is meaningful only when the HRESULT is a success.
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                          ICoreWebView2Environment*);
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                          ICoreWebView2Controller*);
// The event handlers receive the view that raised the event, then the event's arguments. The
// arguments are lent for the call, so a handler that needs them later must take its own reference.
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                          ICoreWebView2WebMessageReceivedEventArgs*);
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                          ICoreWebView2NavigationStartingEventArgs*);
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2NewWindowRequestedEventArgs*);
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2WebResourceRequestedEventArgs*);
TINTOREL_WEBVIEW2_HANDLER(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR);

// After IUnknown's slots 0 to 2, the two functions sit in slots 3 and 4. Creating a controller is
// asynchronous: the HRESULT returned says whether the request was accepted, and the controller
// itself comes to the handler. A response is made at once and returned through `response`.
struct ICoreWebView2EnvironmentTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2Environment);
  HRESULT(STDMETHODCALLTYPE* CreateCoreWebView2Controller)(
      ICoreWebView2Environment* self, HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
  HRESULT(STDMETHODCALLTYPE* CreateWebResourceResponse)(ICoreWebView2Environment* self, IStream* content,
                                                        int status_code, LPCWSTR reason, LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** response);
};
struct ICoreWebView2Environment {
  const ICoreWebView2EnvironmentTable* table;
};

struct ICoreWebView2ControllerTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2Controller);
  void* get_IsVisible;
  HRESULT(STDMETHODCALLTYPE* put_IsVisible)(ICoreWebView2Controller* self, BOOL visible);
  void* get_Bounds;
  HRESULT(STDMETHODCALLTYPE* put_Bounds)(ICoreWebView2Controller* self, RECT bounds);
  // Slots 3 to 6 are named above, so this array covers 7 to 23, which is 23 - 7 + 1 = 17 entries,
  // and Close lands in slot 24. With 8-byte pointers that is byte 192 of the table.
  void* slots_7_to_23[17];
  HRESULT(STDMETHODCALLTYPE* Close)(ICoreWebView2Controller* self);
  // The view comes back with a reference that the caller has to release.
  HRESULT(STDMETHODCALLTYPE* get_CoreWebView2)(ICoreWebView2Controller* self, ICoreWebView2** view);
};
struct ICoreWebView2Controller {
  const ICoreWebView2ControllerTable* table;
};

// ICoreWebView2Controller's table, then the default background colour.
struct ICoreWebView2Controller2Table {
  // Embedding the whole base table keeps its 26 slots, 0 to 25, at the front, so the getter below
  // is slot 26 and the setter 27. IUnknown's functions are therefore reached as
  // table->controller.Release and take the base type as `self`.
  ICoreWebView2ControllerTable controller;
  void* get_DefaultBackgroundColor;
  HRESULT(STDMETHODCALLTYPE* put_DefaultBackgroundColor)(ICoreWebView2Controller2* self, Color colour);
};
struct ICoreWebView2Controller2 {
  const ICoreWebView2Controller2Table* table;
};

struct ICoreWebView2Table {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2);
  HRESULT(STDMETHODCALLTYPE* get_Settings)(ICoreWebView2* self, ICoreWebView2Settings** settings);
  // The string is allocated by the runtime and belongs to the caller, who frees it with
  // CoTaskMemFree. The same holds for the other LPWSTR* results in these tables.
  HRESULT(STDMETHODCALLTYPE* get_Source)(ICoreWebView2* self, LPWSTR* uri);
  HRESULT(STDMETHODCALLTYPE* Navigate)(ICoreWebView2* self, LPCWSTR uri);
  void* NavigateToString;
  HRESULT(STDMETHODCALLTYPE* add_NavigationStarting)(ICoreWebView2* self,
                                                     ICoreWebView2NavigationStartingEventHandler* handler,
                                                     EventRegistrationToken* token);
  // NavigationStarting's add function is slot 7, so 19 entries lead up to slot 27.
  void* slots_8_to_26[19];
  HRESULT(STDMETHODCALLTYPE* AddScriptToExecuteOnDocumentCreated)(
      ICoreWebView2* self, LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler);
  // Four entries put PostWebMessageAsJson in slot 32; the two slots after it are named, which
  // makes add_WebMessageReceived slot 34.
  void* slots_28_to_31[4];
  HRESULT(STDMETHODCALLTYPE* PostWebMessageAsJson)(ICoreWebView2* self, LPCWSTR json);
  void* PostWebMessageAsString;
  HRESULT(STDMETHODCALLTYPE* add_WebMessageReceived)(ICoreWebView2* self,
                                                     ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                     EventRegistrationToken* token);
  // Nine entries, slots 35 to 43, put add_NewWindowRequested in slot 44.
  void* slots_35_to_43[9];
  HRESULT(STDMETHODCALLTYPE* add_NewWindowRequested)(ICoreWebView2* self,
                                                     ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                     EventRegistrationToken* token);
  // Ten entries, slots 45 to 54, put add_WebResourceRequested in slot 55.
  void* slots_45_to_54[10];
  HRESULT(STDMETHODCALLTYPE* add_WebResourceRequested)(ICoreWebView2* self,
                                                       ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                       EventRegistrationToken* token);
  void* remove_WebResourceRequested;
  // Slot 57. The resource event is raised only for addresses that match a filter added here, so
  // registering a handler alone is not enough.
  HRESULT(STDMETHODCALLTYPE* AddWebResourceRequestedFilter)(ICoreWebView2* self, LPCWSTR uri,
                                                            WebResourceContext context);
};
struct ICoreWebView2 {
  const ICoreWebView2Table* table;
};

struct ICoreWebView2SettingsTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2Settings);
  // Getters and setters have slots of their own, so skipping whole settings and one getter takes
  // three entries: IsScriptEnabled's pair and the getter of IsWebMessageEnabled. The setter is
  // then slot 6.
  void* slots_3_to_5[3];
  HRESULT(STDMETHODCALLTYPE* put_IsWebMessageEnabled)(ICoreWebView2Settings* self, BOOL enabled);
  void* slots_7_to_9[3];
  HRESULT(STDMETHODCALLTYPE* put_IsStatusBarEnabled)(ICoreWebView2Settings* self, BOOL enabled);
  void* get_AreDevToolsEnabled;
  HRESULT(STDMETHODCALLTYPE* put_AreDevToolsEnabled)(ICoreWebView2Settings* self, BOOL enabled);
  // Slots 13 to 15, after the developer tools' setter in slot 12; the host objects' setter is slot
  // 16.
  void* slots_13_to_15[3];
  HRESULT(STDMETHODCALLTYPE* put_AreHostObjectsAllowed)(ICoreWebView2Settings* self, BOOL allowed);
};
struct ICoreWebView2Settings {
  const ICoreWebView2SettingsTable* table;
};

struct ICoreWebView2WebMessageReceivedEventArgsTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2WebMessageReceivedEventArgs);
  HRESULT(STDMETHODCALLTYPE* get_Source)(ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* source);
  HRESULT(STDMETHODCALLTYPE* get_WebMessageAsJson)(ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* json);
  // Fails when the page posted something other than a string, whereas the JSON form above works
  // for any message.
  HRESULT(STDMETHODCALLTYPE* TryGetWebMessageAsString)(ICoreWebView2WebMessageReceivedEventArgs* self,
                                                       LPWSTR* text);
};
struct ICoreWebView2WebMessageReceivedEventArgs {
  const ICoreWebView2WebMessageReceivedEventArgsTable* table;
};

struct ICoreWebView2NavigationStartingEventArgsTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2NavigationStartingEventArgs);
  HRESULT(STDMETHODCALLTYPE* get_Uri)(ICoreWebView2NavigationStartingEventArgs* self, LPWSTR* uri);
  // Four entries from slot 4 put put_Cancel in slot 8.
  void* slots_4_to_7[4];
  HRESULT(STDMETHODCALLTYPE* put_Cancel)(ICoreWebView2NavigationStartingEventArgs* self, BOOL cancel);
};
struct ICoreWebView2NavigationStartingEventArgs {
  const ICoreWebView2NavigationStartingEventArgsTable* table;
};

struct ICoreWebView2NewWindowRequestedEventArgsTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2NewWindowRequestedEventArgs);
  HRESULT(STDMETHODCALLTYPE* get_Uri)(ICoreWebView2NewWindowRequestedEventArgs* self, LPWSTR* uri);
  // Two entries put put_Handled in slot 6. Here the setter comes before its getter, unlike the
  // settings and the controller, so the pair must not be reordered to match them.
  void* slots_4_to_5[2];
  HRESULT(STDMETHODCALLTYPE* put_Handled)(ICoreWebView2NewWindowRequestedEventArgs* self, BOOL handled);
  void* get_Handled;
  HRESULT(STDMETHODCALLTYPE* get_IsUserInitiated)(ICoreWebView2NewWindowRequestedEventArgs* self, BOOL* user);
};
struct ICoreWebView2NewWindowRequestedEventArgs {
  const ICoreWebView2NewWindowRequestedEventArgsTable* table;
};

struct ICoreWebView2WebResourceRequestedEventArgsTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2WebResourceRequestedEventArgs);
  HRESULT(STDMETHODCALLTYPE* get_Request)(ICoreWebView2WebResourceRequestedEventArgs* self,
                                          ICoreWebView2WebResourceRequest** request);
  void* get_Response;
  // The response set here is what the page receives. If none is set, the request goes on as it
  // would without a handler.
  HRESULT(STDMETHODCALLTYPE* put_Response)(ICoreWebView2WebResourceRequestedEventArgs* self,
                                           ICoreWebView2WebResourceResponse* response);
};
struct ICoreWebView2WebResourceRequestedEventArgs {
  const ICoreWebView2WebResourceRequestedEventArgsTable* table;
};

struct ICoreWebView2WebResourceRequestTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2WebResourceRequest);
  HRESULT(STDMETHODCALLTYPE* get_Uri)(ICoreWebView2WebResourceRequest* self, LPWSTR* uri);
  void* put_Uri;
  HRESULT(STDMETHODCALLTYPE* get_Method)(ICoreWebView2WebResourceRequest* self, LPWSTR* method);
};
struct ICoreWebView2WebResourceRequest {
  const ICoreWebView2WebResourceRequestTable* table;
};

// The window only holds a response, passes it to put_Response and releases it, so IUnknown's slots
// are enough. The table cannot be used to call anything further.
struct ICoreWebView2WebResourceResponseTable {
  TINTOREL_WEBVIEW2_UNKNOWN(ICoreWebView2WebResourceResponse);
};
struct ICoreWebView2WebResourceResponse {
  const ICoreWebView2WebResourceResponseTable* table;
};

#undef TINTOREL_WEBVIEW2_HANDLER
#undef TINTOREL_WEBVIEW2_UNKNOWN

// The engine library's entry point (EmbeddedBrowserWebView.dll), which the loader
// library of the SDK would otherwise call. runtime_type 0: the installed runtime.
using CreateEnvironmentEntry = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_type, LPCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// A narrow string because GetProcAddress takes export names that way; the match is case-sensitive.
inline constexpr const char* create_environment_entry = "CreateWebViewEnvironmentWithOptionsInternal";

// The identifiers must equal the runtime's bit for bit, since QueryInterface compares all 128
// bits. A handler's identifier is given to Callback::make along with the function to run.
inline constexpr GUID iid_environment_completed_handler = {
    0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
inline constexpr GUID iid_controller_completed_handler = {
    0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
inline constexpr GUID iid_environment = {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
inline constexpr GUID iid_controller = {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
// Asked of a controller before its background colour is set; a runtime without this interface
// refuses, and the caller has to allow for that.
inline constexpr GUID iid_controller2 = {0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};
inline constexpr GUID iid_webview = {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
inline constexpr GUID iid_settings = {0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
inline constexpr GUID iid_web_message_received_handler = {
    0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
inline constexpr GUID iid_navigation_starting_handler = {
    0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
inline constexpr GUID iid_new_window_requested_handler = {
    0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
inline constexpr GUID iid_web_resource_requested_handler = {
    0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
inline constexpr GUID iid_add_script_completed_handler = {
    0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};

}  // namespace tintorel::webview2
