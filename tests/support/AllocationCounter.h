#pragma once

#include <cstddef>

namespace vexa::test
{
// Counts the calls of the global operator new and delete (every form) that the calling thread
// makes while this object exists. The test binaries replace the global operators to count;
// memory comes from malloc as usual. Read the counts before asserting on them: a failing gtest
// assertion allocates.
//
//     AllocationCounter counter;
//     runner.process(in, out, 64);
//     EXPECT_EQ(counter.allocations(), 0u);
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t allocations() const noexcept;
    std::size_t deallocations() const noexcept;

private:
    std::size_t allocationsAtStart;
    std::size_t deallocationsAtStart;
};
} // namespace vexa::test
