/*
 * Builds queue rows from plain values and reads them back through the service's own queue calls,
 * so window tests can set up a queue state without running the code that adds files.
 */
#include "QueueRows.h"

#include "core/CConvertService.h"

namespace uitest {

void PutRow(CConvertService* service, uint32_t key, const QString& path, int status, int state, int pid,
            const QString& output)
{
    // Only the source, output, status, state and pid are filled in; every other field of the row
    // keeps its default.
    ListFile_Process row;
    row.job.sourcePath = path.toStdString();
    row.job.outputPath = output.toStdString();
    row.job.status = status;
    row.state = state;
    row.pid = pid;
    service->Queue().AppendRow(key, row);
}

int RowCount(const CConvertService& service)
{
    return service.Queue().RowCount();
}

ListFile_Process RowAt(const CConvertService& service, int index)
{
    ListFile_Process row;
    service.Queue().CopyRowAt(index, &row);
    return row;
}

}  // namespace uitest
