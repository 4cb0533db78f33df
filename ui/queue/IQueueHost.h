#pragma once
#include <QString>

#include "ui/queue/CJobPreparation.h"

// What the queue list's Convert Selected Videos command needs of the main
// window: its output folder, its split controls, its test whether anything
// that shapes the output changed since the last Start, and its job
// preparation (which Start prepares its rows with as well). The main window
// implements it and gives it to the list.
class IQueueHost {
public:
    virtual ~IQueueHost() = default;
    virtual QString OutputDir() const = 0;
    // The split controls' values as the user left them.
    virtual SplitValues ReadSplitControls() = 0;
    // Puts checked values back (leading zeros removed).
    virtual void WriteSplitControls(const SplitValues& split) = 0;
    // 1 when nothing that shapes the output changed since the last Start.
    virtual int CheckSettingsUnchanged() = 0;
    virtual CJobPreparation* JobPreparation() = 0;
};
