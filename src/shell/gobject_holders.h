// Owning holders for the GLib objects the shell keeps past one line. Each
// holder frees exactly what it adopted; none of them is shared across threads.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>
#include <utility>

namespace tc::shell {

// A strong reference to a GObject. `adopt` takes over a reference that a
// new/dup call returned; `retain` adds one to an object that was only lent.
template <typename T>
class ObjectRef {
 public:
  ObjectRef() = default;
  static ObjectRef adopt(T* object) { return ObjectRef(object); }
  static ObjectRef retain(T* object) {
    if (object) g_object_ref(object);
    return ObjectRef(object);
  }
  ObjectRef(const ObjectRef&) = delete;
  ObjectRef& operator=(const ObjectRef&) = delete;
  ObjectRef(ObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ObjectRef& operator=(ObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~ObjectRef() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller, who must unref it.
  T* release() { return std::exchange(object_, nullptr); }
  void reset() {
    if (object_) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  explicit ObjectRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct CharFree {
  void operator()(gchar* s) const { g_free(s); }
};
using CharPtr = std::unique_ptr<gchar, CharFree>;

struct BytesUnref {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

// Copies a string that the caller must free, and frees it.
inline std::string take_string(gchar* owned) {
  CharPtr holder(owned);
  return owned ? std::string(owned) : std::string();
}

// Connects `handler` to `signal` of `instance` with `data`, which the
// connection owns: it is deleted when the connection ends (the instance is
// finalized or the handler disconnected), whether or not the signal came.
template <typename T>
gulong connect_owning(gpointer instance, const char* signal, GCallback handler, T* data) {
  return g_signal_connect_data(
      instance, signal, handler, data,
      [](gpointer owned, GClosure*) { delete static_cast<T*>(owned); }, GConnectFlags(0));
}

inline std::string error_text(const ErrorPtr& error) {
  return error ? std::string(error->message) : std::string("unknown error");
}

}  // namespace tc::shell
