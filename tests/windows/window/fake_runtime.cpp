#include "fake_runtime.hpp"

#include "shell/webview2/webview2_interfaces.hpp"

#include <mutex>

namespace tintorel::testing {
namespace {

using namespace tintorel::webview2;

// The runtime's objects live as long as the DLL: their reference counts are kept only
// to answer AddRef and Release.
template <class Interface>
HRESULT STDMETHODCALLTYPE query(Interface* self, REFIID, void** object) {
  *object = self;
  return S_OK;
}
template <class Interface>
ULONG STDMETHODCALLTYPE counted(Interface*) {
  return 1;
}

class Runtime final : public FakeRuntime {
 public:
  void reset() override {
    std::lock_guard lock(mutex_);
    entry_result_ = S_OK;
    requests_.clear();
  }
  void fail_entry(HRESULT result) override {
    std::lock_guard lock(mutex_);
    entry_result_ = result;
  }
  std::vector<EnvironmentRequest> environment_requests() override {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  HRESULT create_environment(bool check, int type, LPCWSTR folder, IUnknown* options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back({check, type, folder != nullptr ? folder : L"", options != nullptr});
      if (FAILED(entry_result_)) return entry_result_;
    }
    return handler->table->Invoke(handler, S_OK, &environment_);
  }

 private:
  static constexpr ICoreWebView2EnvironmentTable environment_table{
      query<ICoreWebView2Environment>, counted<ICoreWebView2Environment>, counted<ICoreWebView2Environment>,
      nullptr, nullptr};

  std::mutex mutex_;
  HRESULT entry_result_ = S_OK;
  std::vector<EnvironmentRequest> requests_;
  ICoreWebView2Environment environment_{&environment_table};
};

Runtime runtime;

}  // namespace
}  // namespace tintorel::testing

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_type, LPCWSTR user_data_folder, IUnknown* options,
    tintorel::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return tintorel::testing::runtime.create_environment(check_running_instance, runtime_type, user_data_folder, options,
                                                       handler);
}

extern "C" __declspec(dllexport) tintorel::testing::FakeRuntime* fake_runtime() { return &tintorel::testing::runtime; }
