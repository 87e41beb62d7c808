// Parallel runs: a pool of threads for one piece of work, and the runs taken in order.
#include "operations/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace stubsmith {

namespace {

std::atomic<std::size_t> limitSet{0};

}  // namespace

std::size_t ParallelThreadLimit() {
    if (const std::size_t set = limitSet.load(); set > 0) return set;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxParallelThreads);
}

void SetParallelThreadLimit(std::size_t threads) { limitSet = threads; }

void RunInParallel(std::size_t count, std::size_t threads,
                   const std::function<void(std::size_t run)>& work,
                   const std::function<void(std::size_t run)>& consume,
                   const std::function<bool(std::size_t run, std::size_t consumed)>& mayStart) {
    struct State {
        std::exception_ptr failure;
        bool done = false;
    };
    // One thread: the runs are done here, one after the other, without a thread (and its share
    // of the allocator) of their own.
    if (threads <= 1) {
        for (std::size_t r = 0; r < count; ++r) {
            work(r);
            consume(r);
        }
        return;
    }
    std::vector<State> states(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::condition_variable taken;  // a run was consumed
    std::size_t consumed = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto take = [&] {
        for (std::size_t r; !stop && (r = next++) < count;) {
            if (mayStart) {
                std::unique_lock<std::mutex> lock(mutex);
                taken.wait(lock, [&] { return stop || r == consumed || mayStart(r, consumed); });
                if (stop) break;
            }
            try {
                work(r);
            } catch (...) {
                states[r].failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            states[r].done = true;
            finished.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    const auto halt = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        taken.notify_all();
        pool.clear();  // joins
    };
    const std::size_t size = std::max<std::size_t>(1, std::min(threads, count));
    pool.reserve(size);
    for (std::size_t t = 0; t < size; ++t) {
        // Out of memory (or of threads) a thread cannot be made: the work goes on with those
        // there are, or on the calling thread alone.
        try {
            pool.emplace_back(take);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (pool.empty()) {
        for (std::size_t r = 0; r < count; ++r) {
            work(r);
            consume(r);
        }
        return;
    }
    try {
        for (std::size_t r = 0; r < count; ++r) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                finished.wait(lock, [&] { return states[r].done; });
            }
            if (states[r].failure) std::rethrow_exception(states[r].failure);
            consume(r);
            if (mayStart) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    consumed = r + 1;
                }
                taken.notify_all();
            }
        }
    } catch (...) {
        halt();
        throw;
    }
    halt();
}

}  // namespace stubsmith
