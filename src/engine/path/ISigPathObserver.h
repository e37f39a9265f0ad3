#pragma once

#include "engine/graph/IObserver.h"

// Told when the selected block of a path changes. Reasons: 0 chosen by the user, 1 cleared,
// 2 after a preset was loaded, 3 root set up anew.
class ISigPathObserver : public cv::audioprocessor::IObserver
{
public:
    virtual void selectionChanged(int reason) = 0;
};
