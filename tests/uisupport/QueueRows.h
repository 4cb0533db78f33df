#pragma once
// Rows put straight into the service's queue and read back from it, for the
// window tests that need a queue in a given state, through the queue's own
// calls (CConvertQueue).
#include "common/ConvertJob.h"

#include <QString>
#include <cstdint>

class CConvertService;

namespace uitest {

// Appends a row to the service's queue as the adding code does.
void PutRow(CConvertService* service, uint32_t key, const QString& path, int status = 0, int state = 0, int pid = -1,
            const QString& output = QString());
// The number of rows in the queue.
int RowCount(const CConvertService& service);
// A copy of the row at `index` of the queue (an empty row when there is none).
ListFile_Process RowAt(const CConvertService& service, int index);

}  // namespace uitest
