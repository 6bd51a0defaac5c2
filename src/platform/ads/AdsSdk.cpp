/*
 * Runs the simulated SDK's timed work on one worker thread. Initialisation, loads and ad events
 * become tasks ordered by due time; the worker takes each one off the queue under the main mutex
 * and runs it with the mutex released. Functions ending in Locked expect the caller to hold that
 * mutex, which is not recursive. On the frame clock, frameStart() moves time forward, waits for
 * the worker to catch up, then runs the actions queued for the frame loop, which have their own
 * mutex.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"

namespace lanesplit {

AdsSdk::AdsSdk(Engine& engine) : Service(engine), random_(script_.seed) {
    worker_ = std::thread([this] { workerLoop(); });
}

AdsSdk::~AdsSdk() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the worker cannot check the flag, miss the notification and
        // then sleep. A task already running finishes before the join returns; tasks still queued
        // are dropped.
        stop_ = true;
    }
    workReady_.notify_all();
    worker_.join();
}

// Replaces the script, including any scripted results still unused, and restarts the random
// sequence. Tasks already scheduled keep their due times.
void AdsSdk::configure(const AdsScript& script) {
    std::lock_guard lock(mutex_);
    script_ = script;
    random_.setSeed(script.seed);
}

void AdsSdk::setClock(Clock clock) {
    {
        std::lock_guard lock(mutex_);
        clock_ = clock;
    }
    // The worker may be in the wait that suited the old clock, so it is woken to choose again.
    workReady_.notify_all();
}

AdsScript AdsSdk::script() const {
    std::lock_guard lock(mutex_);
    return script_;
}

void AdsSdk::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex_);
    if (initialized_) {
        // Even when initialisation is done the callback goes through the queue, so it runs on the
        // worker and not inside the caller's call.
        scheduleLocked(nowLocked(), [onComplete = std::move(onComplete), status = status_] {
            if (onComplete) onComplete(status);
        });
        return;
    }
    if (onComplete) initCallbacks_.push_back(std::move(onComplete));
    startInitialisingLocked();
}

void AdsSdk::startInitialisingLocked() {
    if (initStarted_) return;
    initStarted_ = true;
    initReadyAt_ = nowLocked() + std::max(0.0f, script_.initDelay);
    scheduleLocked(initReadyAt_, [this] { completeInitialisation(); });
}

// On the SDK's thread.
void AdsSdk::completeInitialisation() {
    std::vector<std::function<void(const InitializationStatus&)>> callbacks;
    InitializationStatus status;
    {
        std::lock_guard lock(mutex_);
        initialized_ = true;
        status_.completedAt = nowLocked();
        status = status_;
        // Taken under the same lock that sets `initialized_`, so a concurrent initialize() either
        // gets its callback into this batch or sees the flag and schedules its own. The callbacks
        // then run unlocked and may call the SDK.
        callbacks.swap(initCallbacks_);
    }
    for (auto& callback : callbacks) callback(status);
}

void AdsSdk::executeInUpdate(std::function<void()> action) {
    // An empty action is dropped here because the drain calls each one without checking it.
    if (!action) return;
    std::lock_guard lock(executorMutex_);
    executorQueue_.push_back(std::move(action));
}

bool AdsSdk::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool AdsSdk::fullScreenAdOpen() const {
    std::lock_guard lock(mutex_);
    return openFullScreen_ > 0;
}

double AdsSdk::now() const {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

double AdsSdk::nowLocked() const {
    if (clock_ == Clock::Frame) return frameClock_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

std::vector<AdRequestRecord> AdsSdk::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

AdsStats AdsSdk::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool AdsSdk::idle() const {
    {
        std::lock_guard lock(mutex_);
        if (!tasks_.empty() || running_) return false;
    }
    std::lock_guard lock(executorMutex_);
    return executorQueue_.empty();
}

void AdsSdk::frameStart() {
    {
        std::unique_lock lock(mutex_);
        if (clock_ == Clock::Frame) {
            // The maximum keeps the SDK's time from running backwards. If it moves from 1.0 to
            // 1.5, tasks due at 1.2 and 1.4 both run in that order before the drain, and both read
            // the time as 1.5.
            frameClock_ = std::max(frameClock_, engine().time().unscaledTime());
            // The worker, waiting with nothing due, is left asleep: most frames bring it nothing.
            if (running_ || hasDueLocked()) {
                workReady_.notify_all();
                caughtUp_.wait(lock, [this] { return stop_ || (!running_ && !hasDueLocked()); });
            }
        }
    }
    drainExecutor();
}

void AdsSdk::drainExecutor() {
    {
        std::lock_guard lock(executorMutex_);
        // Swapping lets actions queue further actions without a deadlock or a change to the list
        // being walked; those wait for the next drain.
        draining_.swap(executorQueue_);
    }
    for (auto& action : draining_) action();
    draining_.clear();  // keeps its capacity: a steady frame allocates nothing here
}

AdsSdk::LoadTicket AdsSdk::beginLoadLocked(AdKind kind, const std::string& adUnitId, const AdRequest& request) {
    // Must come first: a load starts initialisation if nothing else has, and the due time below
    // needs `initReadyAt_`. With initialisation ready at 0.5, a load at 0.1 that draws a latency
    // of 0.2 is due at 0.7.
    startInitialisingLocked();
    const double now = nowLocked();
    requests_.push_back(AdRequestRecord{kind, adUnitId, request, now});
    ++stats_.requests;

    AdBehaviour& behaviour = script_.of(kind);
    LoadTicket ticket;
    // A script set in code has not been through the parser's checks, so the bounds are put in
    // order here: a minimum of 3 and a maximum of 1 give a fixed 1, and negatives become 0.
    const float low = std::max(0.0f, std::min(behaviour.latencyMin, behaviour.latencyMax));
    const float high = std::max(low, behaviour.latencyMax);
    ticket.due = std::max(now, initReadyAt_) + random_.range(low, high);
    if (!behaviour.results.empty()) {
        ticket.outcome = behaviour.results.front();
        behaviour.results.erase(behaviour.results.begin());
    } else {
        // A fill of 1 always fills, 0 never: the draw is in [0, 1] with both ends included.
        const float draw = random_.value();
        const bool filled = behaviour.fill >= 1.0f || (behaviour.fill > 0.0f && draw < behaviour.fill);
        ticket.outcome = filled ? AdBehaviour::kFill : behaviour.errorCode;
    }
    // Applied last, so a load without a unit id fails even if a fill was scripted, and still uses
    // up that result.
    if (adUnitId.empty()) ticket.outcome = AdError::kInvalidRequest;
    return ticket;
}

void AdsSdk::scheduleLocked(double due, std::function<void()> task) {
    // The sequence number breaks ties, so tasks with the same due time run in the order they were
    // scheduled.
    tasks_.push(Task{due, nextSequence_++, std::move(task)});
    workReady_.notify_all();
}

bool AdsSdk::hasDueLocked() const { return !tasks_.empty() && tasks_.top().due <= nowLocked(); }

void AdsSdk::workerLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (hasDueLocked()) {
            Task task = tasks_.top();
            tasks_.pop();
            // Marks the task as in progress while the lock is released; without it frameStart()
            // could see an empty queue and go on before the task's effects were complete.
            running_ = true;
            lock.unlock();
            task.run();
            task.run = nullptr;  // what the task held goes on this thread, outside the lock
            lock.lock();
            running_ = false;
            continue;
        }
        caughtUp_.notify_all();
        // Wall time passes by itself, so the worker sleeps until the earliest task. Frame time
        // moves only in frameStart(), which notifies, so there a plain wait is enough.
        if (clock_ == Clock::Wall && !tasks_.empty()) {
            const auto due = wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(tasks_.top().due));
            workReady_.wait_until(lock, due);
        } else {
            workReady_.wait(lock);
        }
    }
    caughtUp_.notify_all();
}

}  // namespace lanesplit
