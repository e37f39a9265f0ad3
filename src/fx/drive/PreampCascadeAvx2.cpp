// The preamp pedals' cascades on their own, built for AVX2 with FMA, for tests.
#include "fx/drive/DcAddFeed.h"
#include "fx/drive/PreampSection.h"
#include "fx/drive/SkewedCascade.h"

// Four stages per channel fill the eight lanes exactly. The tuples hold references, so the
// sections' histories are written back after the block.
void DriveStages::avx2::cascadeSections(Section (&a)[4], Section (&b)[4], float* x, float* y,
                                        unsigned n) noexcept
{
    PedalStages::avx2::Cascade::runTwin(x, y, n, std::tie(a[0], a[1], a[2], a[3]),
                                        std::tie(b[0], b[1], b[2], b[3]));
}

void DriveStages::avx2::cascadeFedSections(DcBlock (&dc)[2], const float* keptA, const float* keptB,
                                           Section (&a)[4], Section (&b)[4], float* x, float* y,
                                           unsigned n) noexcept
{
    // Channel A's blocker and kept input come first, then channel B's.
    PedalStages::avx2::DcAddFeed feed(dc[0], AddInput{keptA}, dc[1], AddInput{keptB});
    PedalStages::avx2::Cascade::runTwinFed(x, y, n, feed, std::tie(a[0], a[1], a[2], a[3]),
                                           std::tie(b[0], b[1], b[2], b[3]));
    // The run advances the feed's own state; without this the blockers would start the next block
    // from stale history.
    feed.keep(dc[0], dc[1]);
}

void DriveStages::avx2::cascadeFront(HighPass (&hp)[2], Section (&a)[2], Section (&b)[2], float* x, float* y,
                                     unsigned n) noexcept
{
    // Three stages leave the fourth lane of each half with zero coefficients; output lags input by
    // eight steps inside the cascade.
    PedalStages::avx2::Cascade::runTwin(x, y, n, std::tie(hp[0], a[0], a[1]), std::tie(hp[1], b[0], b[1]));
}
