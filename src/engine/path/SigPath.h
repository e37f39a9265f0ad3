#pragma once

#include "engine/block/CFxs.h"
#include "engine/graph/IVectorObserver.h"
#include "engine/graph/Observable.h"
#include "engine/path/ISigPathObserver.h"

class CFx;

// The older single-chain path of the single-chain preset files.
class SigPath : public cv::audioprocessor::Observable<ISigPathObserver>,
                public cv::audioprocessor::IVectorObserver<cv::audioprocessor::AudioProcessor*>
{
public:
    SigPath();
    ~SigPath() override;

    CFxs& chain() noexcept { return fxs; }
    CFx* getSelectedFx() const noexcept { return selectedFx; }

    void SetSelectedFx(CFx* fx, int reason);
    void clearFxs();
    // Selects the last block of the category "AMP", else the first block.
    void makeSureAtLeastOneFxBeenSelected();
    void EntryRemoved(int index, cv::audioprocessor::AudioProcessor* item) override;

private:
    CFxs fxs;
    CFx* selectedFx = nullptr;
};
