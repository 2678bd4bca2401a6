/*
 * Runs coroutines in steps: starting one resumes it at once, and each co_await records in the
 * promise what it waits for. The main pass tests those records and resumes what is ready, while a
 * second pass resumes the end-of-frame waits. The runner owns each coroutine frame from the start
 * until it is killed. Stopping is split in two, because code may stop routines while they or a
 * pass are running: an entry is first marked dead, and is erased from the list only when no pass
 * is walking it.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {
// A wait counts as over when what is left is below this: frame steps of 1/60 s added up in float
// must land a 0.05 s wait on its third frame, not its fourth.
constexpr float kWaitEpsilon = 1e-5f;

// Overwrites every field, so nothing from the previous wait, such as an old condition or child id,
// leaks into the new one.
void SetWait(Routine::Handle h, WaitState::Kind kind, float seconds = 0) {
  auto& w = h.promise().wait;
  w.kind = kind;
  w.remaining = seconds;
  w.frameSet = Time::frameCount();
  w.until = nullptr;
  w.child = 0;
}
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& runner = RoutineRunner::Get();
  // current_ names the routine whose step is executing, which is the one awaiting; the child
  // inherits its owner, so StopAllOf reaches both.
  const RoutineRunner::Entry* parentEntry = runner.Find(runner.current_);
  const Component* owner = parentEntry ? parentEntry->owner : nullptr;
  std::uint64_t parentId = parentEntry ? parentEntry->id : 0;
  std::uint64_t id = runner.StartEntry(std::move(child), owner, parentId);
  // Returning false resumes the parent immediately, without costing it a frame.
  if (!runner.IsRunning(RoutineHandle{id})) return false;  // the child finished at once
  SetWait(parent, WaitState::Kind::Child);
  parent.promise().wait.child = id;
  return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const { SetWait(h, WaitState::Kind::Seconds, seconds); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitState::Kind::Realtime, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitState::Kind::NextFrame); }
void EndOfFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitState::Kind::EndOfFrame); }
void WaitUntil::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitState::Kind::Until);
  h.promise().wait.until = condition;
}

RoutineRunner& RoutineRunner::Get() {
  static RoutineRunner runner;
  return runner;
}

// The first step runs inside this call, so the returned handle may already belong to a finished
// routine.
RoutineHandle RoutineRunner::Start(Routine routine, Component* owner) {
  if (!routine.valid()) return {};
  return RoutineHandle{StartEntry(std::move(routine), owner, 0)};
}

std::uint64_t RoutineRunner::StartEntry(Routine routine, const Component* owner, std::uint64_t parent) {
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = routine.Release();
  entry->owner = owner;
  entry->parent = parent;
  Entry& e = *entry;
  // Copied before Resume, because a routine that ends in its first step may have its entry erased
  // there.
  std::uint64_t id = e.id;
  entries_.push_back(std::move(entry));
  Resume(e);  // entries are heap-allocated, so `e` stays valid while others are added
  return id;
}

RoutineRunner::Entry* RoutineRunner::Find(std::uint64_t id) const {
  if (id == 0) return nullptr;
  for (auto& e : entries_) {
    if (e->id == id && !e->dead) return e.get();
  }
  return nullptr;
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const { return Find(handle.id) != nullptr; }

std::size_t RoutineRunner::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void RoutineRunner::Resume(Entry& e) {
  // Steps nest when a routine starts another, so the outer id is restored afterwards.
  std::uint64_t previous = current_;
  current_ = e.id;
  e.running = true;
  e.handle.resume();
  e.running = false;
  current_ = previous;
  // final_suspend keeps the finished frame alive, so the promise's error can still be read before
  // Kill destroys it. An exception is logged here and does not reach a waiting parent.
  if (e.handle.done()) {
    if (auto err = e.handle.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Log::Error(std::string("routine ended by an exception: ") + ex.what());
      } catch (...) {
        Log::Error("routine ended by an unknown exception");
      }
    }
    Kill(e);
  } else if (e.dead) {
    Kill(e);  // stopped from inside its own step; now it is suspended and can go
  }
  if (passDepth_ == 0) Compact();
}

void RoutineRunner::Kill(Entry& e) {
  e.dead = true;
  // A frame may be destroyed only while suspended. Resume calls Kill again after the step to
  // finish the job.
  if (e.running) return;  // destroyed once it has suspended
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
}

void RoutineRunner::Stop(RoutineHandle handle) {
  Entry* e = Find(handle.id);
  if (!e) return;
  // Destroying a frame runs the destructors of its locals, which may call back into the runner;
  // the raised depth holds off compaction during the walk below.
  ++passDepth_;
  Kill(*e);
  // A routine waiting on a child stops the child too (and its children).
  std::vector<std::uint64_t> parents{handle.id};
  while (!parents.empty()) {
    std::uint64_t id = parents.back();
    parents.pop_back();
    for (auto& other : entries_) {
      if (!other->dead && other->parent == id) {
        Kill(*other);
        parents.push_back(other->id);
      }
    }
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void RoutineRunner::StopAllOf(const Component* owner) {
  if (!owner) return;
  for (auto& e : entries_) {
    if (!e->dead && e->owner == owner) Kill(*e);
  }
  if (passDepth_ == 0) Compact();
}

bool RoutineRunner::Ready(Entry& e, float scaledDt, float unscaledDt) {
  auto& w = e.handle.promise().wait;
  // A wait set at frame 10 first loses time at frame 11, so 0.05 s in steps of 1/60 s ends at
  // frame 13.
  if (w.frameSet >= Time::frameCount()) return false;  // set during this frame: starts counting next frame
  switch (w.kind) {
    case WaitState::Kind::None:
    case WaitState::Kind::NextFrame:
      return true;
    case WaitState::Kind::Seconds:
      w.remaining -= scaledDt;
      return w.remaining <= kWaitEpsilon;
    case WaitState::Kind::Realtime:
      w.remaining -= unscaledDt;
      return w.remaining <= kWaitEpsilon;
    case WaitState::Kind::Until:
      return !w.until || w.until();
    case WaitState::Kind::Child:
      // A child that failed or was stopped also counts as ended. Children sit after their parent
      // in the list, so one ending in this pass releases its parent in a later pass.
      return Find(w.child) == nullptr;
    case WaitState::Kind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineRunner::RunMain(float scaledDt, float unscaledDt) {
  ++passDepth_;
  // Routines started during the pass are appended; their waits begin next frame.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The step may add entries and reallocate the vector, so the loop keeps the entry's own
    // address and an index, not an iterator.
    Entry* e = entries_[i].get();
    if (e->dead || e->running) continue;
    if (Ready(*e, scaledDt, unscaledDt)) Resume(*e);
  }
  --passDepth_;
  Compact();
}

void RoutineRunner::RunEndOfFrame() {
  ++passDepth_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (e->dead || e->running) continue;
    // There is no frame test here, unlike in Ready: a wait set during this frame's main pass ends
    // in this same frame.
    if (e->handle.promise().wait.kind == WaitState::Kind::EndOfFrame) Resume(*e);
  }
  --passDepth_;
  Compact();
}

void RoutineRunner::Compact() {
  std::erase_if(entries_, [](const auto& e) { return e->dead && !e->running && !e->handle; });
}

void RoutineRunner::Clear() {
  for (auto& e : entries_) Kill(*e);
  Compact();
}

}  // namespace engine
