/*
 * Checks the hand-declared WebView2 interfaces against the binary contract of the runtime: the
 * position of methods in their function tables, and the identifiers of interfaces and handlers.
 * COM finds a method by position and an interface by GUID, so the compiler cannot notice a mistake
 * in either. Nothing is loaded or called; both tests compare constants and need no runtime.
 */
#include "shell/webview2/webview2_interfaces.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace tintorel::testing {
namespace {

using namespace tintorel::webview2;

// Turns a byte offset into a table index, independent of the pointer size: offset 32 with 8-byte
// pointers and offset 16 with 4-byte pointers are both slot 4.
constexpr std::size_t slot(std::size_t offset) { return offset / sizeof(void*); }

// Slots as the runtime's tables number them.
TEST(WebView2Interfaces, MethodsSitInTheRuntimesSlots) {
  // A missing or extra entry shifts every method after it, and a call would then reach another
  // function with the wrong arguments. Checking a late method therefore also checks the number of
  // entries before it: with one entry lost, AddWebResourceRequestedFilter would sit in slot 56,
  // not 57.
  struct Case {
    const char* method;
    std::size_t slot;
    std::size_t expected;
  };
  // Slots 0 to 2 belong to IUnknown in each table, so a handler's Invoke is slot 3. A derived
  // interface continues its base's numbering: ICoreWebView2Controller2 has its setter at 27,
  // beyond the base's get_CoreWebView2 at 25.
  const Case cases[] = {
      {"ICoreWebView2Environment::CreateWebResourceResponse", slot(offsetof(ICoreWebView2EnvironmentTable, CreateWebResourceResponse)), 4},
      {"ICoreWebView2Controller::put_Bounds", slot(offsetof(ICoreWebView2ControllerTable, put_Bounds)), 6},
      {"ICoreWebView2Controller::get_CoreWebView2", slot(offsetof(ICoreWebView2ControllerTable, get_CoreWebView2)), 25},
      {"ICoreWebView2Controller2::put_DefaultBackgroundColor",
       slot(offsetof(ICoreWebView2Controller2Table, put_DefaultBackgroundColor)), 27},
      {"ICoreWebView2::Navigate", slot(offsetof(ICoreWebView2Table, Navigate)), 5},
      {"ICoreWebView2::AddScriptToExecuteOnDocumentCreated",
       slot(offsetof(ICoreWebView2Table, AddScriptToExecuteOnDocumentCreated)), 27},
      {"ICoreWebView2::PostWebMessageAsJson", slot(offsetof(ICoreWebView2Table, PostWebMessageAsJson)), 32},
      {"ICoreWebView2::add_WebMessageReceived", slot(offsetof(ICoreWebView2Table, add_WebMessageReceived)), 34},
      {"ICoreWebView2::add_NewWindowRequested", slot(offsetof(ICoreWebView2Table, add_NewWindowRequested)), 44},
      {"ICoreWebView2::AddWebResourceRequestedFilter", slot(offsetof(ICoreWebView2Table, AddWebResourceRequestedFilter)), 57},
      {"ICoreWebView2Settings::put_AreHostObjectsAllowed", slot(offsetof(ICoreWebView2SettingsTable, put_AreHostObjectsAllowed)), 16},
      {"ICoreWebView2NavigationStartingEventArgs::put_Cancel",
       slot(offsetof(ICoreWebView2NavigationStartingEventArgsTable, put_Cancel)), 8},
      {"ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated",
       slot(offsetof(ICoreWebView2NewWindowRequestedEventArgsTable, get_IsUserInitiated)), 8},
      {"ICoreWebView2WebResourceRequestedEventArgs::put_Response",
       slot(offsetof(ICoreWebView2WebResourceRequestedEventArgsTable, put_Response)), 5},
      {"ICoreWebView2WebResourceRequest::get_Method", slot(offsetof(ICoreWebView2WebResourceRequestTable, get_Method)), 5},
      {"a handler's Invoke", slot(offsetof(ICoreWebView2WebMessageReceivedEventHandler::Table, Invoke)), 3},
  };
  // A non-fatal check, so one run names each method that is out of place.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
}

// QueryInterface compares the whole identifier, so a single wrong digit makes an object deny an
// interface it has. The expected values are kept as text and parsed, which makes them independent
// of how the declared constants split a GUID into fields.
TEST(WebView2Interfaces, IdentifiersAreTheRuntimes) {
  struct Case {
    const wchar_t* text;
    GUID declared;
  };
  const Case cases[] = {
      {L"{b96d755e-0319-4e92-a296-23436f46a1fc}", iid_environment},
      {L"{4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}", iid_environment_completed_handler},
      {L"{6c4819f3-c9b7-4260-8127-c9f5bde7f68c}", iid_controller_completed_handler},
      {L"{4d00c0d1-9434-4eb6-8078-8697a560334f}", iid_controller},
      {L"{c979903e-d4ca-4228-92eb-47ee3fa96eab}", iid_controller2},
      {L"{76eceacb-0462-4d94-ac83-423a6793775e}", iid_webview},
      {L"{e562e4f0-d7fa-43ac-8d71-c05150499f00}", iid_settings},
      {L"{57213f19-00e6-49fa-8e07-898ea01ecbd2}", iid_web_message_received_handler},
      {L"{9adbe429-f36d-432b-9ddc-f8881fbd76e3}", iid_navigation_starting_handler},
      {L"{d4c185fe-c81c-4989-97af-2d3fa7ab5651}", iid_new_window_requested_handler},
      {L"{ab00b74c-15f1-4646-80e8-e76341d25d71}", iid_web_resource_requested_handler},
      {L"{b99369f3-9b11-47b5-bc6f-8e7895fcea17}", iid_add_script_completed_handler},
  };
  for (const Case& c : cases) {
    GUID parsed{};
    // IIDFromString needs the braces. A text that does not parse ends the test, since there would
    // be no valid value to compare with.
    ASSERT_EQ(::IIDFromString(c.text, &parsed), S_OK);
    EXPECT_TRUE(::IsEqualGUID(parsed, c.declared)) << c.text;
  }
}

}  // namespace
}  // namespace tintorel::testing
