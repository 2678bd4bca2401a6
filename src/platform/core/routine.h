#pragma once
// Routines: C++20 coroutines that wait for time, frames or conditions, run by the frame loop.
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds{0.5f};   // scaled time: paused while the time scale is 0
//     co_await engine::NextFrame{};
//     co_await OtherRoutine();                 // runs as a child; resumes when it ends
//   }
//
// A routine started by a component belongs to it and ends when the component is destroyed, when
// its object is deactivated, or by StopRoutine. Started routines run at once up to their first wait.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

struct WaitState {
  enum class Kind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until, Child };
  Kind kind = Kind::None;
  float remaining = 0;
  long frameSet = 0;
  std::function<bool()> until;
  std::uint64_t child = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Hands the coroutine over to the runner.
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

  /// `co_await Other();` runs Other as a child of the current routine.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle h_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

/// Waits this many seconds of scaled time.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits this many seconds of real (unscaled) time: not paused by the time scale.
struct WaitForSecondsRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine pass (after Update).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes after this frame has been drawn.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes on the first later frame on which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// Owns every running routine; the frame loop drives its two passes.
class RoutineRunner {
 public:
  static RoutineRunner& Get();

  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const;

  /// Resumes routines waiting for a frame, time or a condition. Called after Update.
  void RunMain(float scaledDt, float unscaledDt);
  /// Resumes routines waiting for the end of the frame. Called after drawing.
  void RunEndOfFrame();
  void Clear();

 private:
  struct Entry {
    std::uint64_t id;
    Routine::Handle handle;
    const Component* owner;
    std::uint64_t parent = 0;
    bool dead = false;
    bool running = false;
  };
  friend struct Routine::ChildAwaiter;

  Entry* Find(std::uint64_t id) const;
  std::uint64_t StartEntry(Routine routine, const Component* owner, std::uint64_t parent);
  void Resume(Entry& e);
  void Kill(Entry& e);
  void Compact();
  bool Ready(Entry& e, float scaledDt, float unscaledDt);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t current_ = 0;
  int passDepth_ = 0;
};

}  // namespace engine
