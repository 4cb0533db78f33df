#pragma once
#include <cstdint>
#include <memory>

#include "PtrList.h"
#include "ServiceCommand.h"

// The conversion service's command queue: owns the commands it holds, takes
// them only while enabled and while fewer than MaxWaiting wait.
class LinkedQueue {
public:
    static constexpr int32_t MaxWaiting = 20;

    LinkedQueue() = default;
    ~LinkedQueue();
    LinkedQueue(const LinkedQueue&) = delete;
    LinkedQueue& operator=(const LinkedQueue&) = delete;

    void Enable() { m_enabled = 1; }
    bool IsEnabled() const { return m_enabled != 0; }

    // Takes the command when it may; otherwise returns 0 and the command
    // stays with the caller.
    int Push(std::unique_ptr<ServiceCommand>& command);
    // When enabled, puts the command first; when disabled, destroys it.
    void PushFront(std::unique_ptr<ServiceCommand> command);
    // The first command, or none when empty or disabled.
    std::unique_ptr<ServiceCommand> Pop();
    // When enabled: destroys every waiting command and disables the queue.
    void Clear();

    int32_t Count() const { return m_list.Count(); }

private:
    PtrList m_list;
    int32_t m_enabled = 0;
};
