#pragma once
// Work that a service finished on another thread hands its result back through here: Post queues a
// call from any thread, and the frame loop runs every queued call on the main thread at the start of
// a frame (right after input), oldest first. Calls posted while the queue runs wait for the next frame.

#include <functional>

namespace engine {

class MainThreadCalls {
 public:
  /// Queues `call` for the main thread; safe from any thread.
  static void Post(std::function<void()> call);
  /// Runs the calls queued so far, in order (the frame loop calls it). Returns how many ran.
  static int RunPending();
  /// Drops every queued call (a new engine starts with none).
  static void Clear();
  /// Calls waiting to run.
  static int Pending();
};

}  // namespace engine
