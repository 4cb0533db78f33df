// Copying, moving, resizing, comparing and joining byte buffers.
#include "ByteBuffer.h"

#include <cstring>
#include <new>
#include <utility>

ByteBuffer::ByteBuffer(uint32_t size)
{
    Resize(size);
}

ByteBuffer::ByteBuffer(const void* data, uint32_t size)
{
    // A null source gives an empty buffer whatever size is passed, so no copy reads from null.
    Assign(static_cast<const uint8_t*>(data), data ? size : 0);
}

ByteBuffer::ByteBuffer(const void* data, uint32_t offset, uint32_t size)
{
    // The offset is applied only to a non-null source.
    Assign(data ? static_cast<const uint8_t*>(data) + offset : nullptr, data ? size : 0);
}

ByteBuffer::ByteBuffer(const ByteBuffer& other)
{
    Assign(other.m_data.get(), other.m_size);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    // Self-assignment is skipped because Assign frees the bytes before it would copy them.
    if (this != &other)
        Assign(other.m_data.get(), other.m_size);
    return *this;
}

// The moved-from buffer is left empty, with size 0.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_size(std::exchange(other.m_size, 0)), m_data(std::move(other.m_data))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        m_size = std::exchange(other.m_size, 0);
        m_data = std::move(other.m_data);
    }
    return *this;
}

void ByteBuffer::Assign(const uint8_t* data, uint32_t size)
{
    Resize(size);
    // The copy is bounded by m_size, not size: after a failed allocation m_size is 0 and nothing
    // is copied.
    if (m_size)
        std::memcpy(m_data.get(), data, m_size);
}

void ByteBuffer::Resize(uint32_t size)
{
    m_data.reset();
    m_size = 0;
    if (size == 0)
        return;
    // The () zero-fills the bytes; nothrow turns an allocation failure into an empty buffer
    // instead of an exception.
    m_data.reset(new (std::nothrow) uint8_t[size]());
    if (m_data)
        m_size = size;
}

int ByteBuffer::Compare(const ByteBuffer& other) const
{
    // Buffers of size 0 have no data: two of them compare equal, and a buffer with data is greater
    // than one without.
    if (!m_data || !other.m_data)
        return (m_data ? 1 : 0) - (other.m_data ? 1 : 0);
    const uint32_t common = m_size < other.m_size ? m_size : other.m_size;
    // For example, "ab" against "abc": the two common bytes match, so the shorter buffer gives -1.
    if (int c = std::memcmp(m_data.get(), other.m_data.get(), common))
        return c < 0 ? -1 : 1;
    return m_size == other.m_size ? 0 : (m_size < other.m_size ? -1 : 1);
}

ByteBuffer operator+(const ByteBuffer& a, const ByteBuffer& b)
{
    const uint64_t total = uint64_t(a.m_size) + b.m_size;
    // A total above UINT32_MAX gives an empty result, the same as a failed allocation.
    ByteBuffer result(total > UINT32_MAX ? 0 : uint32_t(total));
    if (result.m_size) {
        if (a.m_size)
            std::memcpy(result.m_data.get(), a.m_data.get(), a.m_size);
        if (b.m_size)
            std::memcpy(result.m_data.get() + a.m_size, b.m_data.get(), b.m_size);
    }
    return result;
}
