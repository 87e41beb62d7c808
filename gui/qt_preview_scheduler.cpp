// The previews of the windows.
#include "gui/qt_preview_scheduler.h"

#include <QCoreApplication>
#include <memory>
#include <utility>

namespace stubsmith {

QtPreviewScheduler::QtPreviewScheduler() { pool_.setMaxThreadCount(1); }

QtPreviewScheduler::~QtPreviewScheduler() {
    pending_.clear();
    // No worker may post its result to a scheduler that has gone.
    pool_.waitForDone();
}

void QtPreviewScheduler::Schedule(const void* owner, PreviewRequest request,
                                  std::function<void(PreviewResult)> show) {
    Pending& pending = pending_[owner];
    pending.latest = ++next_;
    pending.show = std::move(show);
    if (request.Weight() < kImmediateWeight) {
        // A typical procedure takes well under a millisecond.
        if (pending.pause) pending.pause->stop();
        pending.show(MakePreview(request));
        return;
    }
    if (!pending.pause) {
        pending.pause = std::make_unique<QTimer>();
        pending.pause->setSingleShot(true);
        QObject::connect(pending.pause.get(), &QTimer::timeout, this, [this, owner] {
            const auto found = pending_.find(owner);
            if (found != pending_.end() && found->second.start)
                std::exchange(found->second.start, {})();
        });
    }
    auto shared = std::make_shared<PreviewRequest>(std::move(request));
    const std::uint64_t number = pending.latest;
    pending.start = [this, owner, number, shared] { Start(owner, number, std::move(*shared)); };
    pending.pause->start(kPauseMilliseconds);
}

void QtPreviewScheduler::Start(const void* owner, std::uint64_t number, PreviewRequest request) {
    auto moved = std::make_shared<PreviewRequest>(std::move(request));
    pool_.start([this, owner, number, moved] {
        auto result = std::make_shared<PreviewResult>(MakePreview(*moved));
        // Back on the windows' thread, and only if nothing newer was asked for meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, owner, number, result] {
                const auto found = pending_.find(owner);
                if (found == pending_.end() || found->second.latest != number) return;
                found->second.show(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

void QtPreviewScheduler::Cancel(const void* owner) { pending_.erase(owner); }

void QtPreviewScheduler::Flush() {
    for (auto& [owner, pending] : pending_) {
        if (pending.pause && pending.pause->isActive()) {
            pending.pause->stop();
            if (pending.start) std::exchange(pending.start, {})();
        }
    }
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace stubsmith
