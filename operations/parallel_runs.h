// Work split into runs done on several threads, and taken back in order on the calling one:
// the one way the batch and the description reader spread their work over the cores.
#pragma once

#include <cstddef>
#include <functional>

namespace stubsmith {

/// The most threads that parallel runs use, whatever the machine has: beyond it the work
/// waits on memory, not on the cores.
inline constexpr std::size_t kMaxParallelThreads = 8;

/// How many threads parallel runs may use: the machine's cores up to kMaxParallelThreads, or
/// what SetParallelThreadLimit set. At least 1.
std::size_t ParallelThreadLimit();

/// Sets the limit of ParallelThreadLimit (0: back to the machine's), so that tests run the
/// threaded paths on any machine, or one thread alone.
void SetParallelThreadLimit(std::size_t threads);

/// Does `work(r)` for every run r below `count` on up to `threads` threads of their own, each
/// taking the next run not yet taken, while the calling thread calls `consume(r)` for each run
/// in the order of r as soon as that run is done; with one thread (or none) the calling thread
/// does each run and consumes it, one after the other. With `mayStart`, a run other than the
/// next to be consumed starts only when `mayStart(run, consumed)` (`consumed`: how many runs
/// have been consumed) allows it, asked again each time a run is consumed: so that what runs
/// keep until they are consumed does not pile up while `consume` is slower than the threads.
/// What `work` throws is thrown from here at that run's turn, before its consume; when
/// `consume` throws, no further run is started and the threads are joined before the
/// exception goes on.
void RunInParallel(std::size_t count, std::size_t threads,
                   const std::function<void(std::size_t run)>& work,
                   const std::function<void(std::size_t run)>& consume,
                   const std::function<bool(std::size_t run, std::size_t consumed)>& mayStart = {});

}  // namespace stubsmith
