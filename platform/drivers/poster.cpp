/*
 * Passes events in order from post, through a locked queue, to a detached thread that gives them
 * to the sink. The thread shares ownership of the queue, so it may outlive the Poster; the sink is
 * only referenced and must outlast the thread's last call.
 */
#include "platform/drivers/poster.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::drivers {

struct Poster::Queue {
    explicit Queue(EventSink& target) : sink(target) {}
    EventSink& sink;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<InputEvent> events;
    bool stopped = false;
};

Poster::Poster(EventSink& sink) : queue_(std::make_shared<Queue>(sink)) {
    std::thread([queue = queue_] {
        std::unique_lock lock(queue->mutex);
        for (;;) {
            queue->wake.wait(lock, [&] { return queue->stopped || !queue->events.empty(); });
            if (queue->stopped) return;
            const InputEvent event = queue->events.front();
            queue->events.pop_front();
            // Unlocked while the sink runs, so post and stop need not wait for it.
            lock.unlock();
            queue->sink.post(event);
            lock.lock();
        }
    }).detach();
}

Poster::~Poster() {
    stop();
}

void Poster::post(const InputEvent& event) {
    std::lock_guard lock(queue_->mutex);
    if (queue_->stopped) return;
    queue_->events.push_back(event);
    queue_->wake.notify_one();
}

void Poster::stop() {
    std::lock_guard lock(queue_->mutex);
    queue_->stopped = true;
    queue_->events.clear();
    queue_->wake.notify_one();
}

} // namespace platform::drivers
