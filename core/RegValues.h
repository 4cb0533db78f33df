#pragma once
#include "ByteBuffer.h"

#include <QSettings>
#include <QString>
#include <cstdint>
#include <memory>

class ValuePacket;

// The program's per-user settings store: organisation "Ravix Software",
// application "Quillex". The settings live in its section "Tovo"; the
// installation identifier is its top-level value "g".
std::unique_ptr<QSettings> OpenProductKey();

// Readers: always 1. A missing value gives the default, which is then written
// to the store (a binary default only when it holds data). A stored value is
// never overwritten by the default.
int ReadRegString(QSettings& key, const QString& name, const QString& def, QString& out);
int ReadRegDword(QSettings& key, const QString& name, uint32_t def, uint32_t& out);
int ReadRegBinary(QSettings& key, const QString& name, const ByteBuffer& def, ByteBuffer& out);

// Writers: 1 written, 0 failed.
int WriteRegString(QSettings& key, const QString& name, const QString& value);
int WriteRegDword(QSettings& key, const QString& name, uint32_t value);
// A buffer without data or of size 0 writes nothing and gives 0.
int WriteRegBinary(QSettings& key, const QString& name, const ByteBuffer& value);
int WriteRegBinary(QSettings& key, const QString& name, const void* data, uint32_t size);

// A named-value packet as one binary value. Reading: false when the stored
// bytes are no packet (the packet then stays as it was).
bool ReadRegPacket(QSettings& key, const QString& name, ValuePacket& packet);
int WriteRegPacket(QSettings& key, const QString& name, ValuePacket& packet);
