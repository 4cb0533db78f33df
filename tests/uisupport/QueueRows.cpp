#include "QueueRows.h"

#include "core/CConvertService.h"

namespace uitest {

void PutRow(CConvertService* service, uint32_t key, const QString& path, int status, int state, int pid,
            const QString& output)
{
    auto lock = service->Lock();
    ListFile_Process row;
    row.job.sourcePath = path.toStdString();
    row.job.outputPath = output.toStdString();
    row.job.status = status;
    row.state = state;
    row.pid = pid;
    service->m_fileTable[key] = row;
    service->m_rowKeys[static_cast<size_t>(service->m_rowCount)] = key;
    ++service->m_rowCount;
}

int RowCount(const CConvertService& service)
{
    auto lock = service.Lock();
    return service.m_rowCount;
}

ListFile_Process RowAt(const CConvertService& service, int index)
{
    ListFile_Process row;
    uint32_t key = 0;
    {
        auto lock = service.Lock();
        if (index < 0 || index >= service.m_rowCount)
            return row;
        key = service.m_rowKeys[static_cast<size_t>(index)];
    }
    service.CopyRow(key, &row);
    return row;
}

}  // namespace uitest
