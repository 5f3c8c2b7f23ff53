#pragma once

#include "shell/webview2/webview2_interfaces.hpp"

#include <atomic>
#include <functional>
#include <utility>

namespace tintorel::webview2 {

template <class Table>
struct HandlerSignature;
template <class Self, class First, class Second>
struct HandlerSignature<HandlerTable<Self, First, Second>> {
  using Function = std::function<HRESULT(First, Second)>;
};

// One of the runtime's callback interfaces (a handler: IUnknown and one Invoke) carried
// out by a function. The runtime holds it by reference count; `make` hands the caller
// the first reference, which the caller releases once it has passed the callback on.
template <class Interface>
class Callback {
  using Table = typename Interface::Table;

 public:
  using Function = typename HandlerSignature<Table>::Function;

  static Interface* make(const GUID& iid, Function function) {
    return &(new Callback(iid, std::move(function)))->com_;
  }

 private:
  Callback(const GUID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  static Callback& of(Interface* self) { return *reinterpret_cast<Callback*>(self); }

  static HRESULT STDMETHODCALLTYPE query(Interface* self, REFIID riid, void** object) {
    if (!::IsEqualGUID(riid, of(self).iid_) && !::IsEqualGUID(riid, IID_IUnknown)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    add_ref(self);
    *object = self;
    return S_OK;
  }
  static ULONG STDMETHODCALLTYPE add_ref(Interface* self) { return ++of(self).references_; }
  static ULONG STDMETHODCALLTYPE release(Interface* self) {
    const ULONG left = --of(self).references_;
    if (left == 0) delete &of(self);
    return left;
  }
  template <class First, class Second>
  static HRESULT STDMETHODCALLTYPE invoke(Interface* self, First first, Second second) {
    return of(self).function_(first, second);
  }

  static constexpr Table table_ = [] {
    Table table{};
    table.QueryInterface = query;
    table.AddRef = add_ref;
    table.Release = release;
    table.Invoke = invoke;
    return table;
  }();

  // First, so that the interface's address is the object's.
  Interface com_{&table_};
  std::atomic<ULONG> references_ = 1;
  GUID iid_;
  Function function_;
};

// Releases a reference to one of the runtime's objects when it goes.
template <class Interface>
class Held {
 public:
  Held() = default;
  explicit Held(Interface* object) : object_(object) {}
  Held(Held&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Held& operator=(Held&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Held() {
    if (object_ != nullptr) object_->table->Release(object_);
  }

  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  Interface** out() { return &object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace tintorel::webview2
