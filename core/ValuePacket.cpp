// The packet's records in a pointer list, name lookups (with or without
// case), and the flat form: serializing, parsing and detaching the buffer.
#include "ValuePacket.h"

#include <cstring>
#include <new>
#include <vector>

// One record: its bytes in the flat form, either in a block of its own or
// inside the packet's flat buffer.
struct ValuePacket::Record {
    // Serialize copies size bytes starting here, so the record's four parts must stay contiguous,
    // whether they are in own or in m_flat.
    uint8_t* bytes = nullptr;  // the name-length word
    QString name;              // decoded copy, for comparisons
    // This always points just past the value-length word, that is, bytes + 8 + the name's byte
    // count.
    const uint8_t* value = nullptr;
    uint32_t valueLength = 0;
    // For example, the name "ab" (4 bytes) with a 4-byte int gives 4 + 4 + 8 = 16.
    uint32_t size = 0;               // N + V + 8
    // This is null once Flatten or Parse has placed the record in the flat buffer.
    std::unique_ptr<uint8_t[]> own;  // the block of its own, when not in the flat buffer
};

namespace {

// Low byte first, so the flat form does not depend on the host's byte order.
void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Names are UTF-16 code units, low byte first. An odd trailing byte is dropped by bytes / 2: 5
// bytes give 2 characters.
QString DecodeName(const uint8_t* p, uint32_t bytes)
{
    QString name(qsizetype(bytes / 2), Qt::Uninitialized);
    for (uint32_t i = 0; i < bytes / 2; ++i)
        name[qsizetype(i)] = QChar(char16_t(p[2 * i] | p[2 * i + 1] << 8));
    return name;
}

}  // namespace

ValuePacket::ValuePacket(bool caseSensitive) : m_caseSensitive(caseSensitive)
{
}

// The copy is rebuilt from a serialized copy of the other packet, so it owns one flat buffer of
// its own and shares nothing with the other.
ValuePacket::ValuePacket(const ValuePacket& other) : m_caseSensitive(other.m_caseSensitive)
{
    *this = other;
}

ValuePacket& ValuePacket::operator=(const ValuePacket& other)
{
    if (this == &other)
        return *this;
    m_caseSensitive = other.m_caseSensitive;
    if (other.m_totalSize == 0) {
        Clear();
        return *this;
    }
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[other.m_totalSize]);
    if (!copy)
        return *this;
    // Serialize reads each record wherever its bytes live, so the other packet need not be
    // flattened and stays const. Parse then takes ownership of the copy.
    other.Serialize(copy.get());
    Parse(std::move(copy), other.m_totalSize);
    return *this;
}

ValuePacket::~ValuePacket()
{
    Clear();
}

void ValuePacket::FreeRecord(Record* record)
{
    delete record;
}

void ValuePacket::Clear()
{
    // Deleting each Record also frees its own block, if it has one. m_flat is released only after
    // no record points into it.
    while (void* data = m_records.PopHead())
        FreeRecord(static_cast<Record*>(data));
    m_flat.reset();
    m_flatSize = 0;
    m_totalSize = 0;
    m_flatCurrent = false;
}

ValuePacket::Record* ValuePacket::FindRecord(QStringView name, PtrList::Node** nodeOut) const
{
    for (PtrList::Node* node = m_records.Head(); node; node = node->next) {
        Record* r = static_cast<Record*>(node->data);
        // The first match in list order is returned. With m_caseSensitive false, "Size" finds a
        // record named "size".
        if (r->name.size() == name.size() &&
            r->name.compare(name, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            if (nodeOut)
                *nodeOut = node;
            return r;
        }
    }
    return nullptr;
}

bool ValuePacket::Append(QStringView name, const void* value, uint32_t length)
{
    // The sizes are computed in 64 bits, so adding the value length and the 8 length bytes cannot
    // wrap before the UINT32_MAX checks.
    const uint64_t nameBytes = uint64_t(name.size()) * 2;
    const uint64_t size = nameBytes + length + 8;
    // A record is rejected when its size or the packet's new total would not fit in 32 bits, or
    // when a non-zero length comes with no data. A zero length with a null value is allowed.
    if (size > UINT32_MAX || m_totalSize + size > UINT32_MAX || (length && !value))
        return false;
    auto record = std::make_unique<Record>();
    record->own.reset(new (std::nothrow) uint8_t[size]);
    if (!record->own)
        return false;
    uint8_t* p = record->own.get();
    // The block holds the name length at 0, the name from 4, the value length at 4 + N and the
    // value from 8 + N.
    PutU32(p, uint32_t(nameBytes));
    for (qsizetype i = 0; i < name.size(); ++i) {
        p[4 + 2 * i] = uint8_t(name[i].unicode());
        p[5 + 2 * i] = uint8_t(name[i].unicode() >> 8);
    }
    PutU32(p + 4 + nameBytes, length);
    if (length)
        std::memcpy(p + 8 + nameBytes, value, length);
    record->bytes = p;
    record->name = name.toString();
    record->value = p + 8 + nameBytes;
    record->valueLength = length;
    record->size = uint32_t(size);
    // If the list cannot take the record, the unique_ptr still owns it and frees it. Ownership is
    // released only once the list holds it.
    if (!m_records.AddTail(record.get()))
        return false;
    record.release();
    m_totalSize += uint32_t(size);
    m_flatCurrent = false;
    return true;
}

bool ValuePacket::Add(QStringView name, const void* value, uint32_t length)
{
    // A name already present under the packet's case rule is refused here, whereas Set replaces
    // its value.
    if (FindRecord(name))
        return false;
    return Append(name, value, length);
}

bool ValuePacket::Set(QStringView name, const void* value, uint32_t length)
{
    PtrList::Node* node = nullptr;
    Record* old = FindRecord(name, &node);
    if (!old)
        return Append(name, value, length);
    // Rebuild the record in a block of its own at the same place.
    const uint64_t nameBytes = uint64_t(old->name.size()) * 2;
    const uint64_t size = nameBytes + length + 8;
    if (size > UINT32_MAX || uint64_t(m_totalSize) - old->size + size > UINT32_MAX || (length && !value))
        return false;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
    if (!block)
        return false;
    // The name is copied from the old bytes, so the stored spelling is kept even when the caller's
    // name differs in case.
    std::memcpy(block.get(), old->bytes, 4 + nameBytes);
    PutU32(block.get() + 4 + nameBytes, length);
    if (length)
        std::memcpy(block.get() + 8 + nameBytes, value, length);
    // For example, a total of 40 with an old record of 16 and a new size of 20 gives 44.
    m_totalSize = m_totalSize - old->size + uint32_t(size);
    // Assigning own frees the record's previous block. If its bytes lay in m_flat, that buffer
    // stays until the next Flatten, Parse or Clear.
    old->own = std::move(block);
    old->bytes = old->own.get();
    old->value = old->bytes + 8 + nameBytes;
    old->valueLength = length;
    old->size = uint32_t(size);
    // The flat copy no longer holds this value, whatever the sizes say.
    m_flatCurrent = false;
    return true;
}

bool ValuePacket::AddInt(QStringView name, int32_t value)
{
    uint8_t bytes[4];
    // The value is stored as its four two's-complement bytes, low first: -1 becomes FF FF FF FF.
    PutU32(bytes, uint32_t(value));
    return Add(name, bytes, 4);
}

bool ValuePacket::SetInt(QStringView name, int32_t value)
{
    uint8_t bytes[4];
    PutU32(bytes, uint32_t(value));
    return Set(name, bytes, 4);
}

// The returned pointer lies in the record's block or in the flat buffer. Any later Set, Remove,
// Clear, Parse or flattening call (FlatSize, FlatBuffer, Detach) may move or free it.
const uint8_t* ValuePacket::Find(QStringView name, uint32_t* length) const
{
    Record* r = FindRecord(name);
    if (!r)
        return nullptr;
    if (length)
        *length = r->valueLength;
    return r->value;
}

bool ValuePacket::Remove(QStringView name)
{
    PtrList::Node* node = nullptr;
    Record* r = FindRecord(name, &node);
    if (!r)
        return false;
    m_totalSize -= r->size;
    m_records.RemoveNode(node);
    FreeRecord(r);
    m_flatCurrent = false;
    return true;
}

// The walk starts from the nearer end. With 10 records, index 3 starts at the head (3 steps) and
// index 7 at the tail (2 steps).
PtrList::Node* ValuePacket::NodeAt(int index) const
{
    const int count = m_records.Count();
    if (index < 0 || index >= count)
        return nullptr;
    PtrList::Node* node;
    if (index < count / 2) {
        node = m_records.Head();
        for (int i = 0; i < index; ++i)
            node = node->next;
    } else {
        node = m_records.Tail();
        for (int i = count - 1; i > index; --i)
            node = node->prev;
    }
    return node;
}

bool ValuePacket::GetAt(int index, QString* name, const uint8_t** value, uint32_t* length) const
{
    PtrList::Node* node = NodeAt(index);
    if (!node)
        return false;
    const Record* r = static_cast<const Record*>(node->data);
    if (name)
        *name = r->name;
    if (value)
        *value = r->value;
    if (length)
        *length = r->valueLength;
    return true;
}

bool ValuePacket::RemoveAt(int index)
{
    PtrList::Node* node = NodeAt(index);
    if (!node)
        return false;
    Record* r = static_cast<Record*>(node->data);
    m_totalSize -= r->size;
    m_records.RemoveNode(node);
    FreeRecord(r);
    m_flatCurrent = false;
    return true;
}

// Precondition: out has room for m_totalSize bytes. Records are copied back to back in list order.
void ValuePacket::Serialize(uint8_t* out) const
{
    for (PtrList::Node* node = m_records.Head(); node; node = node->next) {
        const Record* r = static_cast<const Record*>(node->data);
        std::memcpy(out, r->bytes, r->size);
        out += r->size;
    }
}

void ValuePacket::Flatten()
{
    // If the allocation fails, the records stay where they were and m_flatCurrent stays false, so
    // FlatSize gives 0 and FlatBuffer gives null.
    if (m_totalSize == 0 || m_flatCurrent)
        return;
    std::unique_ptr<uint8_t[]> flat(new (std::nothrow) uint8_t[m_totalSize]);
    if (!flat)
        return;
    Serialize(flat.get());
    // Point every record into the new buffer and free its own block.
    uint8_t* p = flat.get();
    for (PtrList::Node* node = m_records.Head(); node; node = node->next) {
        Record* r = static_cast<Record*>(node->data);
        // The name length is read from the new copy to find where the value starts.
        const uint32_t nameBytes = GetU32(p);
        r->bytes = p;
        r->value = p + 8 + nameBytes;
        r->own.reset();
        p += r->size;
    }
    // The previous flat buffer is freed only here, after every record has been repointed into the
    // new one.
    m_flat = std::move(flat);
    m_flatSize = m_totalSize;
    m_flatCurrent = true;
}

bool ValuePacket::Parse(std::unique_ptr<uint8_t[]> buffer, uint32_t length)
{
    // Empty input clears the packet and counts as success.
    if (!buffer || length == 0) {
        Clear();
        return true;
    }
    // Records are collected in a local vector first, so malformed bytes return false and leave the
    // packet as it was.
    std::vector<std::unique_ptr<Record>> records;
    uint8_t* p = buffer.get();
    uint32_t left = length;
    while (left > 0) {
        if (left < 4)
            return false;
        const uint32_t nameBytes = GetU32(p);
        // Each bound is checked by subtracting from the bytes left, so no sum can overflow. For
        // example, with 12 bytes left and a name length of 6, this check passes, but the 2 bytes
        // after the name fail the next check.
        if (nameBytes > left - 4)
            return false;
        const uint32_t afterName = left - 4 - nameBytes;
        if (afterName < 4)
            return false;
        const uint32_t valueLength = GetU32(p + 4 + nameBytes);
        if (valueLength > afterName - 4)
            return false;
        auto r = std::make_unique<Record>();
        r->bytes = p;
        r->name = DecodeName(p + 4, nameBytes);
        r->value = p + 8 + nameBytes;
        r->valueLength = valueLength;
        r->size = nameBytes + valueLength + 8;
        records.push_back(std::move(r));
        p += records.back()->size;
        left -= records.back()->size;
    }
    // The old records are dropped only after the whole buffer has parsed.
    Clear();
    for (auto& r : records) {
        if (!m_records.AddTail(r.get())) {
            Clear();
            return false;
        }
        r.release();
    }
    // The records point into this buffer, so the packet keeps it as its flat form without copying
    // it.
    m_flat = std::move(buffer);
    m_flatSize = length;
    m_totalSize = length;
    m_flatCurrent = true;
    return true;
}

bool ValuePacket::Parse(const void* data, uint32_t length)
{
    if (!data || length == 0)
        return Parse(std::unique_ptr<uint8_t[]>(), 0);
    // The bytes are copied because the records will point into a buffer the packet owns, so the
    // caller may free data afterwards.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[length]);
    if (!copy)
        return false;
    std::memcpy(copy.get(), data, length);
    return Parse(std::move(copy), length);
}

uint32_t ValuePacket::FlatSize()
{
    Flatten();
    return m_flatCurrent ? m_flatSize : 0;
}

const uint8_t* ValuePacket::FlatBuffer()
{
    Flatten();
    return m_flatCurrent ? m_flat.get() : nullptr;
}

// The flat buffer goes to the caller and the packet empties. With no buffer pointer, Clear frees
// the bytes. The result is false for an empty packet or a failed allocation.
bool ValuePacket::Detach(uint32_t* length, std::unique_ptr<uint8_t[]>* buffer)
{
    Flatten();
    if (m_totalSize == 0 || !m_flatCurrent)
        return false;
    if (length)
        *length = m_flatSize;
    if (buffer)
        *buffer = std::move(m_flat);
    Clear();
    return true;
}
