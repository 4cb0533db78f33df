// The settings store: the installation identifier made once and kept, readers
// that write their default back, and byte buffers.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSettings>

#include "CoreTestEnv.h"
#include "core/ByteBuffer.h"
#include "core/InstallGuid.h"
#include "core/RegValues.h"
#include "core/ValuePacket.h"

// GetInstallGuid makes an uppercase, hyphenated identifier, stores it as the top-level value "g"
// of the product key, and returns the stored value on later calls.
TEST(InstallGuid, CreatedOnceAndKept)
{
    coretest::IsolatedUser user;
    const QString id = GetInstallGuid();
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(id).hasMatch())
        << id.toStdString();
    auto key = OpenProductKey();
    EXPECT_EQ(key->value("g").toString(), id);  // top-level value "g"
    EXPECT_EQ(GetInstallGuid(), id);

    // An empty value counts as missing.
    key->setValue("g", "");
    key->sync();
    const QString fresh = GetInstallGuid();
    EXPECT_EQ(fresh.size(), 36);
    EXPECT_NE(fresh, id);
    EXPECT_EQ(GetInstallGuid(), fresh);
}

// Each reader returns 1 whether it found the value or used the default. The default is written
// back only when the key was absent.
TEST(RegValues, ReadersFallBackAndWriteTheDefault)
{
    coretest::IsolatedUser user;
    auto key = OpenProductKey();

    QString text;
    EXPECT_EQ(ReadRegString(*key, "s", "dflt", text), 1);
    EXPECT_EQ(text, "dflt");
    EXPECT_EQ(key->value("s").toString(), "dflt");
    key->setValue("s", "stored");
    EXPECT_EQ(ReadRegString(*key, "s", "dflt", text), 1);
    EXPECT_EQ(text, "stored");

    uint32_t number = 0;
    EXPECT_EQ(ReadRegDword(*key, "d", 0xFFFFFFFEu, number), 1);
    EXPECT_EQ(number, 0xFFFFFFFEu);
    EXPECT_EQ(key->value("d").toUInt(), 0xFFFFFFFEu);
    // Text that is not a number reads as the default, 7, but the stored text is left as it is.
    key->setValue("d", "not a number");
    EXPECT_EQ(ReadRegDword(*key, "d", 7, number), 1);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(key->value("d").toString(), "not a number");  // never overwritten
    EXPECT_EQ(WriteRegDword(*key, "d", 42), 1);
    EXPECT_EQ(ReadRegDword(*key, "d", 7, number), 1);
    EXPECT_EQ(number, 42u);

    ByteBuffer bytes;
    // An empty default is returned but not written.
    EXPECT_EQ(ReadRegBinary(*key, "b", ByteBuffer(), bytes), 1);
    EXPECT_EQ(bytes.Size(), 0u);
    EXPECT_FALSE(key->contains("b"));  // an empty default is not written
    const uint8_t raw[] = {0, 1, 2, 0xFF};
    EXPECT_EQ(ReadRegBinary(*key, "b", ByteBuffer(raw, 4), bytes), 1);
    EXPECT_TRUE(bytes == ByteBuffer(raw, 4));
    EXPECT_TRUE(key->contains("b"));
    // WriteRegBinary returns 0 for empty data in both forms and stores nothing.
    EXPECT_EQ(WriteRegBinary(*key, "b2", ByteBuffer()), 0);
    EXPECT_EQ(WriteRegBinary(*key, "b2", raw, 0), 0);
    EXPECT_FALSE(key->contains("b2"));
    EXPECT_EQ(WriteRegString(*key, "s2", "x y"), 1);

    // A packet travels as one binary value.
    ValuePacket packet;
    packet.AddInt(u"width", 640);
    packet.Add(u"name", "clip", 4);
    EXPECT_EQ(WriteRegPacket(*key, "packet", packet), 1);
    auto again = OpenProductKey();
    ValuePacket back;
    ASSERT_TRUE(ReadRegPacket(*again, "packet", back));
    EXPECT_EQ(back.Count(), 2);
    uint32_t length = 0;
    const uint8_t* width = back.Find(u"WIDTH", &length);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(width[0] | width[1] << 8, 640);
}

TEST(ByteBuffer, CopiesComparesAndJoins)
{
    const uint8_t abc[] = {'a', 'b', 'c', 'd'};
    // A size-only buffer is zero-filled.
    ByteBuffer zeroed(3);
    ASSERT_EQ(zeroed.Size(), 3u);
    EXPECT_EQ(zeroed.Data()[0] | zeroed.Data()[1] | zeroed.Data()[2], 0);
    // The three arguments are source, offset and length: offset 1 and length 2 of "abcd" give
    // "bc".
    ByteBuffer copy(abc, 1, 2);
    EXPECT_TRUE(copy == ByteBuffer("bc", 2));
    // A copy owns its bytes, so changing it leaves the source alone.
    ByteBuffer other = copy;
    other.Data()[0] = 'x';
    EXPECT_EQ(copy.Data()[0], 'b');
    // Resize to the size it already had still leaves two zero bytes. Resize(0) leaves no data
    // pointer.
    other.Resize(2);
    EXPECT_TRUE(other == ByteBuffer(2));
    other.Resize(0);
    EXPECT_EQ(other.Data(), nullptr);

    // Compare checks the shared prefix byte by byte, and a tie is broken by length, the shorter
    // side counting as less. For example, "ab" against "abc" gives -1.
    struct Case {
        ByteBuffer a, b;
        int expected;
    } cases[] = {
        {ByteBuffer(abc, 2), ByteBuffer(abc, 2), 0},
        {ByteBuffer(abc, 2), ByteBuffer(abc, 3), -1},  // a longer right side is read no further
        {ByteBuffer(abc, 3), ByteBuffer(abc, 2), 1},   // nor a shorter one past its end
        {ByteBuffer("ab", 2), ByteBuffer("ac", 2), -1},
        {ByteBuffer(), ByteBuffer(abc, 1), -1},
        {ByteBuffer(abc, 1), ByteBuffer(), 1},
        {ByteBuffer(), ByteBuffer(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Compare(c.b), c.expected);

    // + joins in order, and empty operands add nothing.
    const ByteBuffer joined = ByteBuffer("ab", 2) + ByteBuffer() + ByteBuffer("c", 1);
    EXPECT_TRUE(joined == ByteBuffer("abc", 3));
    EXPECT_EQ((ByteBuffer() + ByteBuffer()).Size(), 0u);
}
