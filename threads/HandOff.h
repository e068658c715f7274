#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace daypaper::threads {

// Carries units of work from workers to the user interface thread, in the order they
// were handed off, while the worker waits for the unit's result or error. Units asked
// for before the loop runs are carried out once it runs; once closed (the loop has
// ended), no unit runs any more and waiting workers get an error instead.
class HandOffQueue : public QObject {
    Q_OBJECT
public:
    // Must be made on the user interface thread.
    HandOffQueue();
    ~HandOffQueue() override;

    // Runs unit on the user interface thread and returns when it has finished,
    // raising its error again. On the user interface thread itself it runs at once.
    void run(std::function<void()> unit);
    // Refuses every pending and later unit.
    void close();
    // Units handed off and not yet begun.
    std::size_t pendingCount();

    // The queue hand-offs go through; it lives as long as anyone holds it.
    static void install(std::shared_ptr<HandOffQueue> queue);
    static std::shared_ptr<HandOffQueue> installed();

private:
    struct Unit;
    void runNext();

    std::mutex mutex_;
    std::deque<std::shared_ptr<Unit>> pending_;
    bool closed_ = false;
};

// The hand-off: has fn carried out on the user interface thread and returns its
// result, or raises its error again in the calling worker.
template <class F>
auto handOff(F&& fn) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    auto queue = HandOffQueue::installed();
    if constexpr (std::is_void_v<Result>) {
        queue->run(std::function<void()>(std::forward<F>(fn)));
    } else {
        std::optional<Result> result;
        queue->run([&result, &fn] { result.emplace(fn()); });
        return std::move(*result);
    }
}

}  // namespace daypaper::threads
