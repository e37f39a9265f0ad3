#pragma once

// The check of the user-data layout marker "version.id" in the "Presets" folder of the
// documents folder, made once at start-up before anything reads that folder.
class DataLayoutCheck
{
public:
    static constexpr const char* kLayoutId = "AC547286-F177-447D-9E7F-E0BE0E4F40F5";

    enum class Result
    {
        NoDocuments, // first start: nothing to check
        Matches,     // the marker holds the identifier (anywhere in its bytes)
        MovedAside,  // marker missing or without the identifier: the folder went to a backup
        MoveFailed,  // as above, but the folder could not be moved
        Unreadable   // the marker exists but cannot be read: nothing is moved
    };

    // Logs every outcome but a match.
    static Result run();
};
