// Taking and giving back commands: a command the queue refuses stays with the
// caller, and Clear deletes what waits and shuts the queue.
#include "LinkedQueue.h"

LinkedQueue::~LinkedQueue()
{
    while (void* data = m_list.PopHead())
        delete static_cast<ServiceCommand*>(data);
}

int LinkedQueue::Push(std::unique_ptr<ServiceCommand>& command)
{
    if (!m_enabled || !command || m_list.Count() >= MaxWaiting)
        return 0;
    int added = m_list.AddTail(command.get());
    if (added)
        command.release();
    return added;
}

void LinkedQueue::PushFront(std::unique_ptr<ServiceCommand> command)
{
    if (!m_enabled || !command)
        return;  // destroyed with the unique_ptr
    if (m_list.AddHead(command.get()))
        command.release();
}

std::unique_ptr<ServiceCommand> LinkedQueue::Pop()
{
    if (!m_enabled)
        return nullptr;
    return std::unique_ptr<ServiceCommand>(static_cast<ServiceCommand*>(m_list.PopHead()));
}

void LinkedQueue::Clear()
{
    if (!m_enabled)
        return;
    while (void* data = m_list.PopHead())
        delete static_cast<ServiceCommand*>(data);
    m_enabled = 0;
}
