#include "platform/linux/AnswerWait.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vp {

void WaitAtMost(std::chrono::milliseconds limit, std::function<void()> wait,
                const std::string& silence) {
    // Shared with the thread, which may outlive this call.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, wait = std::move(wait)] {
        std::exception_ptr error;
        try {
            wait();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->finished = true;
        outcome->error = error;
        outcome->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(outcome->mutex);
    if (!outcome->done.wait_for(lock, limit, [&] { return outcome->finished; }))
        throw std::runtime_error(silence);
    if (outcome->error) std::rethrow_exception(outcome->error);
}

}  // namespace vp
