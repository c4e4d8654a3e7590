#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace velmora {

// Owns one kernel handle (CloseHandle) for its lifetime.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  void reset() {
    if (valid()) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Owns one directory search (FindClose).
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (valid()) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Owns one system resource that `Release` gives back, as std::unique_ptr
// owns memory: Owned<HKEY, RegCloseKey>. Functions that hand a resource out
// through a pointer argument fill a plain variable that is then adopted.
template <auto Release>
struct ReleaseWith {
  template <typename Pointer>
  void operator()(Pointer resource) const {
    Release(resource);
  }
};
template <typename Pointer, auto Release>
using Owned = std::unique_ptr<std::remove_pointer_t<Pointer>, ReleaseWith<Release>>;

// Memory the system allocated with LocalAlloc.
template <typename T>
using LocalMemory = Owned<T*, LocalFree>;

// One open registry key.
using RegistryKey = Owned<HKEY, RegCloseKey>;

}  // namespace velmora
