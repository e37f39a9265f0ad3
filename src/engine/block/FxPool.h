#pragma once

#include "model/CppLock.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CFx;
class IFxDescriptor;

// The process-wide pool of blocks: hands out new blocks and reuses blocks nothing else holds.
// Safe from any thread (never the audio thread: it creates blocks).
class FxPool
{
public:
    static FxPool& sharedInstance();

    // A share of an idle block of the descriptor (as it was left), or of a new one. Descriptors
    // that make no block (splitter, mixer) give null and leave the pool as it was. Exceptions of
    // createFx() pass to the caller.
    std::shared_ptr<CFx> CreateFx(const IFxDescriptor* d, bool forceNew);
    // The same, but a block that cannot be made gives null and is logged.
    std::shared_ptr<CFx> CreateFxOrLog(const IFxDescriptor* d, bool forceNew);
    void AddFxToPool(CFx*) {}
    // Ages idle blocks and drops those found idle on 11 successive calls.
    void CheckAndClean();
    // Entries kept for the identifier.
    int entryCount(const std::wstring& id);

private:
    using Entry = std::pair<std::shared_ptr<CFx>, int>;

    CppLock lock;
    std::map<std::wstring, std::list<Entry>> pool;
};
