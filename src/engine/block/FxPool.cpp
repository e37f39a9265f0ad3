/*
 * Keeps blocks in lists by descriptor name, each paired with a count of cleaning passes it sat
 * idle. The pool holds one share of each block itself, so a use count of one marks a block as
 * idle. CreateFx hands such a block out again, while repeated calls of CheckAndClean let unused
 * ones go.
 */
#include "engine/block/FxPool.h"

#include "engine/block/CFx.h"
#include "engine/block/IFxDescriptor.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ScopeLock.h"
#include "model/Utf8Conversion.h"

#include <exception>

FxPool& FxPool::sharedInstance()
{
    static FxPool instance;
    return instance;
}

std::shared_ptr<CFx> FxPool::CreateFx(const IFxDescriptor* d, bool forceNew)
{
    if (d == nullptr)
        return {};
    const std::wstring id = d->name();
    ScopeLock hold(lock);
    auto found = pool.find(id);
    if (!forceNew && found != pool.end())
        for (Entry& entry : found->second)
            if (entry.first && entry.first.use_count() == 1)
            {
                entry.second = 0;
                return entry.first;
            }
    std::shared_ptr<CFx> block(d->createFx());
    // Stored only when a block was made, so a descriptor that makes none leaves no empty list
    // behind.
    if (block)
        pool[id].emplace_back(block, 0);
    return block;
}

std::shared_ptr<CFx> FxPool::CreateFxOrLog(const IFxDescriptor* d, bool forceNew)
{
    try
    {
        return CreateFx(d, forceNew);
    }
    catch (const std::exception& error)
    {
        // The descriptor cannot be null here, since CreateFx returns early for null without
        // throwing.
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] cannot make a block of %s: %s",
                             wstrToUtf8(d->name()).c_str(), error.what());
        return {};
    }
}

void FxPool::CheckAndClean()
{
    ScopeLock hold(lock);
    for (auto& [id, entries] : pool)
        for (auto it = entries.begin(); it != entries.end();)
        {
            // Ten idle passes raise the count from 0 to 10 and the next one erases the entry. A
            // block in use keeps its count, which CreateFx sets to 0 on reuse.
            if (it->first.use_count() != 1)
                ++it;
            else if (it->second < 10)
                ++(it++)->second;
            else
                it = entries.erase(it);
        }
}

int FxPool::entryCount(const std::wstring& id)
{
    ScopeLock hold(lock);
    auto found = pool.find(id);
    return found != pool.end() ? static_cast<int>(found->second.size()) : 0;
}
