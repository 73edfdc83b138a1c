#include "core/mapdraw/TerrainAhead.h"

#include <chrono>
#include <utility>

#include "core/graphics/WorkerPool.h"
#include "core/mapdraw/Layer.h"

namespace {

bool SameTerrain(const TMapSettingsRec& a, bool fadeA, const TMapSettingsRec& b, bool fadeB)
{
    return fadeA == fadeB && SameGeometry(a, b) && SameTerrainStyle(a, b);
}

// How often the window's thread is served while it waits for a drawing.
constexpr auto kServeEvery = std::chrono::milliseconds(30);

} // namespace

TTerrainAhead::TTerrainAhead(TTerrainDraw draw) : draw_(std::move(draw)) {}

TTerrainAhead::~TTerrainAhead()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        for (const auto& job : jobs_)
            job->Stop = true;
        if (running_)
            running_->Stop = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TTerrainAhead::Queue(const TMapSettingsRec& settings, bool allowCrossFade)
{
    auto job = std::make_shared<TJob>();
    job->Settings = settings;
    job->CrossFade = allowCrossFade;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        // The thread starts with the first drawing: a program that never draws
        // ahead keeps none.
        if (!thread_.joinable())
            thread_ = std::thread([this] { Serve(); });
    }
    changed_.notify_all();
}

void TTerrainAhead::Serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        std::shared_ptr<TJob> job;
        changed_.wait(lock, [&] {
            if (ending_)
                return true;
            for (const auto& j : jobs_)
                if (!j->Started) {
                    job = j;
                    return true;
                }
            return false;
        });
        if (ending_)
            return;
        job->Started = true;
        job->Low = !hurried_;
        running_ = job;
        lock.unlock();
        PostAtLowPriority(job->Low);
        try {
            draw_(job->Settings, job->CrossFade, [&job] { return job->Stop.load(); }, job->Drawn);
        } catch (...) {
            job->Failure = std::current_exception();
        }
        lock.lock();
        job->Done = true;
        running_.reset();
        changed_.notify_all();
    }
}

bool TTerrainAhead::Take(const TMapSettingsRec& settings, bool allowCrossFade, TTerrainDrawn& drawn,
                         const std::function<void()>& whileWaiting, const std::function<bool()>& cancelled)
{
    std::unique_lock<std::mutex> lock(mutex_);
    std::shared_ptr<TJob> job;
    for (const auto& j : jobs_)
        if (SameTerrain(j->Settings, j->CrossFade, settings, allowCrossFade)) {
            job = j;
            break;
        }
    if (!job)
        return false;
    // Those before it will not be asked for: the one under way stops, the others
    // are never begun.
    while (jobs_.front() != job) {
        jobs_.front()->Stop = true;
        jobs_.pop_front();
    }
    // A drawing stopped before it began is never begun.
    const auto over = [&] { return job->Done || (job->Stop && !job->Started); };
    const auto waitStart = std::chrono::steady_clock::now();
    // A drawing at the lowest priority that keeps the taker waiting long is
    // starved of the cores (other programs keep them busy): it is given up for
    // the taker's own drawing, and the drawings after it take the common threads.
    // Until the starved one has ended, those not begun are given up at once.
    const auto giveUp = [&] {
        if (job->Stop || (job->Started && !job->Low))
            return false;
        return (hurried_ && !job->Started) || std::chrono::steady_clock::now() - waitStart > patience_;
    };
    bool givenUp = false;
    while (!over()) {
        if (giveUp()) {
            hurried_ = true;
            job->Stop = true;
            givenUp = true;
            break;
        }
        if (changed_.wait_for(lock, kServeEvery, over))
            break;
        lock.unlock();
        if (whileWaiting)
            whileWaiting();
        if (cancelled && cancelled())
            job->Stop = true;
        lock.lock();
    }
    // By itself, not by its place: what the window's thread did meanwhile may
    // have dropped the queue.
    jobs_.remove(job);
    if (givenUp || !job->Done)
        return false;
    ++taken_;
    lock.unlock();
    if (job->Failure)
        std::rethrow_exception(job->Failure);
    drawn.Raster.Swap(job->Drawn.Raster);
    drawn.Mask.Swap(job->Drawn.Mask);
    drawn.Bounds = job->Drawn.Bounds;
    drawn.Coverage = std::move(job->Drawn.Coverage);
    return true;
}

void TTerrainAhead::Drop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (const auto& job : jobs_)
        job->Stop = true;
    jobs_.clear();
    if (running_)
        running_->Stop = true;
    changed_.notify_all();
    // The one under way may use what its owner is about to let go: it ends
    // before Drop returns.
    changed_.wait(lock, [&] { return !running_; });
}

int32_t TTerrainAhead::Pending() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return int32_t(jobs_.size());
}

int32_t TTerrainAhead::Taken() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return taken_;
}

bool TTerrainAhead::Hurried() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return hurried_;
}

void TTerrainAhead::SetPatience(std::chrono::milliseconds patience)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    patience_ = patience;
}

void TTerrainAhead::Calm()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    hurried_ = false;
}
