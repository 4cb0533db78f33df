// Opening the settings section and the typed reads (default written back when
// missing) and writes of strings, numbers, binary values and value packets.
#include "RegValues.h"

#include "ValuePacket.h"

#include <QByteArray>

// Each call opens a new handle on the user-scope native store, and the caller owns it.
std::unique_ptr<QSettings> OpenProductKey()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ravix Software"),
                                       QStringLiteral("Quillex"));
}

namespace {

// Pending writes are flushed with sync, and 1 comes back only when the store then shows no error.
// Each writer's result therefore covers the flush as well as setValue.
int Written(QSettings& key)
{
    key.sync();
    return key.status() == QSettings::NoError ? 1 : 0;
}

}  // namespace

int ReadRegString(QSettings& key, const QString& name, const QString& def, QString& out)
{
    const QVariant v = key.value(name);
    // A value that is present comes back as text whatever type it was stored as. Only a missing
    // value falls back to the default and writes it, so the next read finds it stored.
    if (v.isValid()) {
        out = v.toString();
        return 1;
    }
    out = def;
    WriteRegString(key, name, def);
    return 1;
}

int ReadRegDword(QSettings& key, const QString& name, uint32_t def, uint32_t& out)
{
    const QVariant v = key.value(name);
    if (v.isValid()) {
        bool ok = false;
        const uint32_t value = v.toUInt(&ok);
        // A value that is no number stays in the store untouched.
        out = ok ? value : def;
        return 1;
    }
    out = def;
    WriteRegDword(key, name, def);
    return 1;
}

int ReadRegBinary(QSettings& key, const QString& name, const ByteBuffer& def, ByteBuffer& out)
{
    const QVariant v = key.value(name);
    if (v.isValid()) {
        const QByteArray bytes = v.toByteArray();
        out = ByteBuffer(bytes.constData(), uint32_t(bytes.size()));
        return 1;
    }
    out = def;
    // An empty default is not written back, because WriteRegBinary refuses a buffer without data
    // or of size 0.
    if (def.Size() && def.Data())
        WriteRegBinary(key, name, def);
    return 1;
}

int WriteRegString(QSettings& key, const QString& name, const QString& value)
{
    key.setValue(name, value.isNull() ? QStringLiteral("") : value);
    return Written(key);
}

int WriteRegDword(QSettings& key, const QString& name, uint32_t value)
{
    key.setValue(name, value);
    return Written(key);
}

int WriteRegBinary(QSettings& key, const QString& name, const ByteBuffer& value)
{
    return WriteRegBinary(key, name, value.Data(), value.Size());
}

int WriteRegBinary(QSettings& key, const QString& name, const void* data, uint32_t size)
{
    if (!data || size == 0)
        return 0;
    key.setValue(name, QByteArray(static_cast<const char*>(data), qsizetype(size)));
    return Written(key);
}

bool ReadRegPacket(QSettings& key, const QString& name, ValuePacket& packet)
{
    ByteBuffer bytes;
    // The default is empty, so a missing value writes nothing. When the bytes come out with size
    // 0, Parse clears the packet and returns true.
    ReadRegBinary(key, name, ByteBuffer(), bytes);
    return packet.Parse(bytes.Data(), bytes.Size());
}

int WriteRegPacket(QSettings& key, const QString& name, ValuePacket& packet)
{
    // FlatBuffer and FlatSize both flatten the packet first. An empty packet gives null and 0, so
    // nothing is written and the result is 0.
    return WriteRegBinary(key, name, packet.FlatBuffer(), packet.FlatSize());
}
