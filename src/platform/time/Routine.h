#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace lanesplit {

class Object;
class Time;

// What a timed sequence can wait for.
struct WaitSeconds {
    float seconds;  // scaled seconds
};
struct WaitRealSeconds {
    float seconds;  // real (unscaled) seconds
};
struct NextFrame {};

enum class WaitKind { None, ScaledSeconds, RealSeconds, Frame };

// A timed sequence: a C++20 coroutine returning Routine that co_awaits WaitSeconds,
// WaitRealSeconds or NextFrame. Started through Component::startRoutine, which runs it at once
// to its first wait; the frame loop resumes it when the wait is over.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    template <class Wait>
    struct Awaiter {
        promise_type& promise;
        Wait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) noexcept { promise.arm(wait); }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        const Time* clock = nullptr;
        WaitKind waitKind = WaitKind::None;
        double wakeAt = 0.0;       // clock value at which the wait is over
        long long armedFrame = 0;  // frame in which the wait began; never resumed in that frame

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        Awaiter<WaitSeconds> await_transform(WaitSeconds wait) noexcept { return {*this, wait}; }
        Awaiter<WaitRealSeconds> await_transform(WaitRealSeconds wait) noexcept { return {*this, wait}; }
        Awaiter<NextFrame> await_transform(NextFrame wait) noexcept { return {*this, wait}; }

        void arm(WaitSeconds wait);
        void arm(WaitRealSeconds wait);
        void arm(NextFrame wait);
        // True when the wait is over at the clock's current frame.
        bool due() const;
    };

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    bool due() const { return handle_ && !handle_.done() && handle_.promise().due(); }
    void bindClock(const Time& clock) { handle_.promise().clock = &clock; }
    void resume() { handle_.resume(); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A running sequence with the anchor of the component that owns it.
struct RoutineState {
    Routine routine;
    std::shared_ptr<Object*> owner;
    bool stopped = false;
};

// Held by the owner to ask whether a sequence still runs, or to stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool running() const {
        auto state = state_.lock();
        return state && !state->stopped && !state->routine.done();
    }
    std::shared_ptr<RoutineState> state() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace lanesplit
