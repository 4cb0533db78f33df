// The block is a bare shared segment of the SharedMemory kind.
#include "NamedSharedMemory.h"

bool NamedSharedMemory::CreateOrOpen(const std::string& name, std::size_t size)
{
    return m_segment.CreateOrOpen(NamedObjectKind::SharedMemory, name, size);
}
