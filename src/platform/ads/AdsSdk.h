#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEventKind.h"
#include "platform/ads/AdKind.h"
#include "platform/ads/AdRequestRecord.h"
#include "platform/ads/AdsScript.h"
#include "platform/ads/AdsStats.h"
#include "platform/ads/InitializationStatus.h"
#include "platform/engine/Service.h"
#include "platform/time/Random.h"

namespace lanesplit {

// A simulated mobile ads SDK that behaves like a real one. It runs its own thread: initialisation
// completes there after a delay, every load completes or fails there after a drawn latency, and
// every ad event (loaded, failed, opening, closed, reward, leaving the game) is raised there. The
// game gets back to its frame loop through the next-frame executor, a thread-safe queue that the
// frame loop drains once per frame (frameStart).
//
// Clocks: with the frame clock (the default) the SDK's time is the engine's unscaled time; at the
// start of each frame the SDK raises every event due by then, on its thread, before the executor
// is drained, so a ride is the same every run. With the wall clock its thread raises events in real
// time whenever they are due, whatever the frame loop is doing.
//
// Every request is recorded (kind, unit id, extras, child-directed tag, time).
class AdsSdk : public Service {
public:
    // The SDK's events are outside input, settled before any component runs.
    static constexpr ServicePhase phase = ServicePhase::Input;
    enum class Clock { Frame, Wall };

    explicit AdsSdk(Engine& engine);
    ~AdsSdk() override;

    // Settings: take effect for the draws and delays that follow.
    void configure(const AdsScript& script);
    void setClock(Clock clock);
    AdsScript script() const;

    // Starts initialising (once); `onComplete` is called on the SDK's thread when it has completed,
    // at once there if it already has.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    // The next-frame executor: queues an action (from any thread) for the next drain on the frame
    // loop. Actions run in the order queued; an action queued by a running action waits a frame.
    void executeInUpdate(std::function<void()> action);

    bool isInitialized() const;
    // A shown interstitial or rewarded ad covers the game until it is closed.
    bool fullScreenAdOpen() const;
    // Seconds on the SDK's clock.
    double now() const;
    std::vector<AdRequestRecord> requests() const;
    AdsStats stats() const;
    // Nothing scheduled on the SDK's thread and nothing queued for the frame loop.
    bool idle() const;

    // Frame clock: advances the SDK's clock and waits until every event due has been raised. Then
    // drains the executor.
    void frameStart() override;
    // Runs the actions queued so far (the frame loop's drain; tests may call it directly).
    void drainExecutor();

    // Used by the ad objects; each takes the SDK's lock itself unless named ...Locked.
    struct LoadTicket {
        double due = 0.0;
        int outcome = AdBehaviour::kFill;  // or a failure code
    };
    std::mutex& mutex() const { return mutex_; }
    LoadTicket beginLoadLocked(AdKind kind, const std::string& adUnitId, const AdRequest& request);
    void scheduleLocked(double due, std::function<void()> task);
    double nowLocked() const;
    AdsStats& statsLocked() { return stats_; }
    int& openFullScreenLocked() { return openFullScreen_; }
    const AdBehaviour& behaviourLocked(AdKind kind) const { return script_.of(kind); }

private:
    struct Task {
        double due;
        std::uint64_t sequence;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Task& a, const Task& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    void startInitialisingLocked();
    void completeInitialisation();
    bool hasDueLocked() const;
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable workReady_;  // the worker: a task was added, the clock moved, stop
    std::condition_variable caughtUp_;   // the frame loop: nothing due is left
    std::priority_queue<Task, std::vector<Task>, Later> tasks_;
    std::uint64_t nextSequence_ = 0;
    bool running_ = false;  // the worker is running a task
    bool stop_ = false;
    Clock clock_ = Clock::Frame;
    double frameClock_ = 0.0;
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
    AdsScript script_;
    Random random_;
    bool initStarted_ = false;
    bool initialized_ = false;
    double initReadyAt_ = 0.0;
    InitializationStatus status_;
    std::vector<std::function<void(const InitializationStatus&)>> initCallbacks_;
    std::vector<AdRequestRecord> requests_;
    AdsStats stats_;
    int openFullScreen_ = 0;

    mutable std::mutex executorMutex_;
    std::vector<std::function<void()>> executorQueue_;
    std::vector<std::function<void()>> draining_;

    std::thread worker_;  // last: started once everything above exists
};

}  // namespace lanesplit
