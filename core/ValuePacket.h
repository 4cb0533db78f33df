#pragma once
#include "common/PtrList.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

// A list of named binary values that flattens into one contiguous buffer and
// is rebuilt from one, so that a set of values can be stored as one binary
// settings value. Flat form, little-endian, record after record with no
// header, padding or terminator:
//   name length N (4 bytes) | name, UTF-16LE, no terminator (N bytes) |
//   value length V (4 bytes) | value (V bytes)
class ValuePacket {
public:
    // Names compare exactly when caseSensitive, else without regard to case.
    explicit ValuePacket(bool caseSensitive = false);
    ValuePacket(const ValuePacket& other);
    ValuePacket& operator=(const ValuePacket& other);
    ~ValuePacket();

    bool CaseSensitive() const { return m_caseSensitive; }

    // Appends a record; false when one of that name exists (an empty name is
    // a name like any other).
    bool Add(QStringView name, const void* value, uint32_t length);
    // Adds the record or replaces the value of the one of that name.
    bool Set(QStringView name, const void* value, uint32_t length);
    bool AddInt(QStringView name, int32_t value);
    bool SetInt(QStringView name, int32_t value);

    // The value of the first record of that name and its length; null when none.
    const uint8_t* Find(QStringView name, uint32_t* length) const;
    bool Remove(QStringView name);
    bool GetAt(int index, QString* name, const uint8_t** value, uint32_t* length) const;
    bool RemoveAt(int index);
    int Count() const { return m_records.Count(); }

    // Makes the packet's flat buffer current.
    void Flatten();
    // Rebuilds the packet from a flat buffer, which it takes over. A malformed
    // buffer leaves the packet as it was and gives false.
    bool Parse(std::unique_ptr<uint8_t[]> buffer, uint32_t length);
    // The same from a copy of the bytes.
    bool Parse(const void* data, uint32_t length);

    uint32_t FlatSize();
    const uint8_t* FlatBuffer();
    // Flattens and hands the buffer over; the packet is then empty. False and
    // nothing when the packet is empty.
    bool Detach(uint32_t* length, std::unique_ptr<uint8_t[]>* buffer);
    void Clear();

private:
    struct Record;

    Record* FindRecord(QStringView name, PtrList::Node** node = nullptr) const;
    PtrList::Node* NodeAt(int index) const;
    bool Append(QStringView name, const void* value, uint32_t length);
    void Serialize(uint8_t* out) const;
    void FreeRecord(Record* record);

    bool m_caseSensitive;
    uint32_t m_totalSize = 0;    // sum of the record sizes
    uint32_t m_flatSize = 0;     // size of m_flat
    bool m_flatCurrent = false;  // m_flat holds every record, in order
    std::unique_ptr<uint8_t[]> m_flat;
    PtrList m_records;  // Record*, owned
};
