// The previews of the windows: a small one at once, a large one after a pause in typing, on a
// thread of its own, so that typing never waits for it.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>

#include "wizard/preview.h"

namespace stubsmith {

/// Makes previews for the wizard's windows. A request lighter than kImmediateWeight is made at
/// once; a heavier one waits until no newer request came for kPause, then runs on a worker
/// thread, and only the latest request's result is shown, on the thread of the windows.
class QtPreviewScheduler final : public QObject, public PreviewScheduler {
  public:
    static constexpr std::size_t kImmediateWeight = 64 * 1024;
    static constexpr int kPauseMilliseconds = 250;

    QtPreviewScheduler();
    ~QtPreviewScheduler() override;

    void Schedule(const void* owner, PreviewRequest request,
                  std::function<void(PreviewResult)> show) override;
    void Cancel(const void* owner) override;

    /// Waits until every preview asked for so far has been made and shown: for tests.
    void Flush();

  private:
    struct Pending {
        std::uint64_t latest = 0;  // the number of the latest request
        std::unique_ptr<QTimer> pause;
        std::function<void()> start;  // starts the latest request on the pool
        std::function<void(PreviewResult)> show;
    };
    void Start(const void* owner, std::uint64_t number, PreviewRequest request);

    std::map<const void*, Pending> pending_;
    std::uint64_t next_ = 0;
    QThreadPool pool_;
};

}  // namespace stubsmith
