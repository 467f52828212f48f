#pragma once
// Small owners for GLib and GObject resources.

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>
#include <utility>

namespace kiv {

// Holds one strong reference to a GObject.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" return).
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Adds a reference of its own; for "transfer none" returns. Floating
  // references are sunk so that the owner is the one holder.
  static GObjectPtr retain(T* object) {
    if (object) g_object_ref_sink(object);
    return GObjectPtr(object);
  }
  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_) g_object_unref(object_);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GBytesDeleter {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

struct GUriDeleter {
  void operator()(GUri* u) const { g_uri_unref(u); }
};
using GUriPtr = std::unique_ptr<GUri, GUriDeleter>;

// Holds a source attached to a main context: letting go of it takes the
// source off its context, if it is still there.
struct GSourceDetacher {
  void operator()(GSource* s) const {
    g_source_destroy(s);
    g_source_unref(s);
  }
};
using AttachedSourcePtr = std::unique_ptr<GSource, GSourceDetacher>;

// Collects a GError out-parameter: `GErrorOut err; f(..., err.out());`.
class GErrorOut {
 public:
  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }
  std::string message() const { return error_ ? error_->message : ""; }
  ~GErrorOut() {
    if (error_) g_error_free(error_);
  }

 private:
  GError* error_ = nullptr;
};

inline std::string take_string(gchar* owned) {
  GCharPtr holder(owned);
  return owned ? std::string(owned) : std::string();
}

}  // namespace kiv
