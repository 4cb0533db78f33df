// Value packets: the flat format byte for byte, parsing back, malformed
// buffers, names and case, and indexes, copies and detaching.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ValuePacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Flat(ValuePacket& p)
{
    const uint8_t* data = p.FlatBuffer();
    return data ? Bytes(data, data + p.FlatSize()) : Bytes();
}

Bytes ValueOf(const ValuePacket& p, const char16_t* name)
{
    uint32_t length = 0;
    const uint8_t* v = p.Find(QStringView(name), &length);
    return v ? Bytes(v, v + length) : Bytes{0xEE};
}

}  // namespace

TEST(ValuePacket, FlatFormat)
{
    ValuePacket p;
    const uint8_t one[] = {1, 0, 0, 0};
    ASSERT_TRUE(p.Add(u"a", one, 4));
    EXPECT_EQ(Flat(p), (Bytes{2, 0, 0, 0, 0x61, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
    // A number, a name outside Latin-1 and an empty value follow in order.
    ASSERT_TRUE(p.AddInt(u"n", 0x01020304));
    ASSERT_TRUE(p.Add(u"€", nullptr, 0));
    EXPECT_EQ(Flat(p), (Bytes{2, 0, 0, 0, 0x61, 0, 4, 0, 0, 0, 1, 0, 0, 0,    2,    0, 0, 0, 0x6E,
                              0, 4, 0, 0, 0,    4, 3, 2, 1, 2, 0, 0, 0, 0xAC, 0x20, 0, 0, 0, 0}));
    EXPECT_EQ(p.FlatSize(), 38u);
}

TEST(ValuePacket, ParseRebuildsTheSameRecords)
{
    ValuePacket p(true);
    ASSERT_TRUE(p.Add(u"first", "abc", 3));
    ASSERT_TRUE(p.Add(u"", "empty name", 10));
    ASSERT_TRUE(p.AddInt(u"Größe", -2));
    ASSERT_TRUE(p.Add(u"last", nullptr, 0));
    const Bytes flat = Flat(p);

    ValuePacket q(true);
    ASSERT_TRUE(q.Parse(flat.data(), uint32_t(flat.size())));
    ASSERT_EQ(q.Count(), 4);
    const char16_t* names[] = {u"first", u"", u"Größe", u"last"};
    for (int i = 0; i < 4; ++i) {
        QString name;
        const uint8_t* value = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(q.GetAt(i, &name, &value, &length));
        EXPECT_EQ(name, QString::fromUtf16(names[i]));
        EXPECT_EQ(Bytes(value, value + length), ValueOf(p, names[i]));
    }
    EXPECT_EQ(ValueOf(q, u"Größe"), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Flat(q), flat);
    EXPECT_FALSE(q.GetAt(4, nullptr, nullptr, nullptr));
    EXPECT_FALSE(q.GetAt(-1, nullptr, nullptr, nullptr));

    // An empty buffer gives an empty packet.
    EXPECT_TRUE(q.Parse(nullptr, 0));
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.FlatSize(), 0u);
}

TEST(ValuePacket, MalformedBufferLeavesThePacketAsItWas)
{
    ValuePacket source;
    source.Add(u"ab", "xyz", 3);  // 4 + 4 + 4 + 3 = 15 bytes
    source.AddInt(u"c", 7);       // 4 + 2 + 4 + 4 = 14 bytes
    const Bytes flat = Flat(source);
    ASSERT_EQ(flat.size(), 29u);

    ValuePacket p;
    p.Add(u"keep", "me", 2);
    const Bytes before = Flat(p);
    for (uint32_t length = 1; length < flat.size(); ++length) {
        const bool boundary = length == 15;
        EXPECT_EQ(p.Parse(flat.data(), length), boundary) << length;
        if (boundary) {
            EXPECT_EQ(p.Count(), 1);
            p.Parse(before.data(), uint32_t(before.size()));
        } else {
            EXPECT_EQ(Flat(p), before) << length;
        }
    }
    // Lengths that claim more than the buffer holds, also near the 32-bit limit.
    for (uint32_t bad : {0xFFFFFFFFu, 0xFFFFFFF0u, 1000u}) {
        Bytes b = flat;
        std::memcpy(b.data() + 8, &bad, 4);  // value length of the first record
        EXPECT_FALSE(p.Parse(b.data(), uint32_t(b.size()))) << bad;
        b = flat;
        std::memcpy(b.data(), &bad, 4);  // name length of the first record
        EXPECT_FALSE(p.Parse(b.data(), uint32_t(b.size()))) << bad;
    }
    EXPECT_EQ(Flat(p), before);
}

TEST(ValuePacket, NamesAndCase)
{
    struct Case {
        bool caseSensitive;
        const char16_t* first;
        const char16_t* second;
        bool secondAdded;
    } cases[] = {
        {false, u"Name", u"name", false},   {true, u"Name", u"name", true},
        {false, u"Größe", u"GRÖSSE", true},  // different lengths are different names
        {false, u"Ärger", u"ärger", false}, {true, u"Ärger", u"ärger", true},
        {false, u"", u"", false},           {false, u"ab", u"abc", true},
    };
    for (const Case& c : cases) {
        ValuePacket p(c.caseSensitive);
        ASSERT_TRUE(p.AddInt(c.first, 1));
        EXPECT_EQ(p.AddInt(c.second, 2), c.secondAdded)
            << QString::fromUtf16(c.second).toStdString() << " " << c.caseSensitive;
        EXPECT_EQ(p.Count(), c.secondAdded ? 2 : 1);
    }
    ValuePacket p(false);
    p.AddInt(u"Key", 5);
    EXPECT_EQ(ValueOf(p, u"KEY"), (Bytes{5, 0, 0, 0}));
    EXPECT_TRUE(p.Remove(u"kEy"));
    EXPECT_FALSE(p.Remove(u"Key"));
}

TEST(ValuePacket, ChangesAfterFlattenReachTheFlatBuffer)
{
    ValuePacket p;
    p.AddInt(u"a", 1);
    p.AddInt(u"b", 2);
    const Bytes first = Flat(p);
    // A new value of the same size: the flat buffer must follow it.
    ASSERT_TRUE(p.SetInt(u"a", 9));
    Bytes flat = Flat(p);
    ASSERT_EQ(flat.size(), first.size());
    EXPECT_EQ(flat[10], 9);
    // A longer value grows the packet; the record keeps its place.
    ASSERT_TRUE(p.Set(u"a", "123456", 6));
    EXPECT_EQ(p.FlatSize(), first.size() + 2);
    QString name;
    p.GetAt(0, &name, nullptr, nullptr);
    EXPECT_EQ(name, "a");
    // Remove one and add one of the same size: no stale bytes.
    ASSERT_TRUE(p.Remove(u"b"));
    ASSERT_TRUE(p.AddInt(u"c", 3));
    ValuePacket q;
    flat = Flat(p);
    ASSERT_TRUE(q.Parse(flat.data(), uint32_t(flat.size())));
    EXPECT_EQ(ValueOf(q, u"a"), (Bytes{'1', '2', '3', '4', '5', '6'}));
    EXPECT_EQ(ValueOf(q, u"c"), (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(q.Find(u"b", nullptr), nullptr);
    // Set of a new name adds it.
    ASSERT_TRUE(q.SetInt(u"d", 4));
    EXPECT_EQ(q.Count(), 3);
}

TEST(ValuePacket, IndexesCopiesAndDetach)
{
    ValuePacket p;
    for (int i = 0; i < 7; ++i)
        p.AddInt(QString::number(i), i);
    // From the head and from the tail alike.
    for (int i = 0; i < 7; ++i) {
        QString name;
        ASSERT_TRUE(p.GetAt(i, &name, nullptr, nullptr));
        EXPECT_EQ(name, QString::number(i));
    }
    EXPECT_TRUE(p.RemoveAt(5));
    EXPECT_TRUE(p.RemoveAt(0));
    EXPECT_FALSE(p.RemoveAt(5));
    EXPECT_EQ(p.Count(), 5);
    EXPECT_EQ(p.FlatSize(), 5u * 14u);

    ValuePacket copy(p);
    ValuePacket assigned;
    assigned.AddInt(u"old", 0);
    assigned = p;
    p.SetInt(u"1", 100);
    EXPECT_EQ(ValueOf(copy, u"1"), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(Flat(assigned), Flat(copy));
    assigned = ValuePacket();
    EXPECT_EQ(assigned.Count(), 0);

    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> buffer;
    ASSERT_TRUE(copy.Detach(&length, &buffer));
    EXPECT_EQ(length, 5u * 14u);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_FALSE(copy.Detach(&length, &buffer));
    ValuePacket back;
    ASSERT_TRUE(back.Parse(std::move(buffer), length));
    EXPECT_EQ(back.Count(), 5);
}
