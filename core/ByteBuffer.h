#pragma once
#include <cstdint>
#include <memory>

// An owned block of bytes for binary settings values. A buffer of size 0 has
// no data.
class ByteBuffer {
public:
    ByteBuffer() = default;
    // `size` zeroed bytes; an allocation failure leaves an empty buffer.
    explicit ByteBuffer(uint32_t size);
    // A copy of `size` bytes at `data` (+ `offset`).
    ByteBuffer(const void* data, uint32_t size);
    ByteBuffer(const void* data, uint32_t offset, uint32_t size);
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    uint32_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data.get(); }
    uint8_t* Data() { return m_data.get(); }

    // Discards the bytes; `size` zeroed bytes follow.
    void Resize(uint32_t size);

    // Bytewise over the common length, then the shorter one is smaller; a
    // buffer without data is smaller than one with data.
    int Compare(const ByteBuffer& other) const;
    bool operator==(const ByteBuffer& other) const { return Compare(other) == 0; }
    bool operator<(const ByteBuffer& other) const { return Compare(other) < 0; }

    // The first buffer's bytes followed by the second's.
    friend ByteBuffer operator+(const ByteBuffer& a, const ByteBuffer& b);

private:
    void Assign(const uint8_t* data, uint32_t size);

    uint32_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_data;
};
