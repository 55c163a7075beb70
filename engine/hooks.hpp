#pragma once
// Call-backs others hang on an object's events. Each one is held by a Subscription:
// destroying it (or calling reset) takes the call-back off, so an observer that dies
// first leaves nothing behind that could call into it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

// Owns one call-back on a HookList; move-only.
class Subscription {
 public:
  Subscription() = default;
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

 private:
  template <class... Args>
  friend class HookList;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  std::function<void()> cancel_;
};

// The call-backs on one event, called in the order they were added. A call-back may
// add or remove call-backs while it runs; one removed meanwhile is not called.
template <class... Args>
class HookList {
 public:
  HookList() = default;
  HookList(const HookList&) = delete;
  HookList& operator=(const HookList&) = delete;

  [[nodiscard]] Subscription add(std::function<void(Args...)> fn) {
    const std::uint64_t id = nextId_++;
    hooks_.push_back({id, std::move(fn)});
    return Subscription([this, id] { remove(id); });
  }
  void call(Args... args) {
    std::vector<std::uint64_t> ids;
    ids.reserve(hooks_.size());
    for (const Hook& h : hooks_) ids.push_back(h.id);
    for (std::uint64_t id : ids) {
      const auto it = find(id);
      if (it == hooks_.end()) continue;
      // A copy: the call-back may change the list under it.
      const std::function<void(Args...)> fn = it->fn;
      fn(args...);
    }
  }
  // Takes every call-back off; their subscriptions are left with nothing to remove.
  void clear() { hooks_.clear(); }
  std::size_t size() const { return hooks_.size(); }

 private:
  struct Hook {
    std::uint64_t id;
    std::function<void(Args...)> fn;
  };
  typename std::vector<Hook>::iterator find(std::uint64_t id) {
    return std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
  }
  void remove(std::uint64_t id) {
    const auto it = find(id);
    if (it != hooks_.end()) hooks_.erase(it);
  }

  std::vector<Hook> hooks_;
  std::uint64_t nextId_ = 1;
};

}  // namespace eng
