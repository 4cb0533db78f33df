#pragma once
#include <mutex>

#include "core/CConvertService.h"

// White-box access to the conversion service's own members for tests: its
// lock (to hold the executor off while commands pile up), the command queue
// of a service whose threads do not run, and tables put in states that the
// windows never leave them in.
struct ServiceTestAccess {
    static std::unique_lock<std::recursive_mutex> Lock(const CConvertService& service) { return service.Lock(); }
    static auto& FileTable(CConvertService& service) { return service.m_fileTable; }
    static auto& RowKeys(CConvertService& service) { return service.m_rowKeys; }
    static int32_t& RowCount(CConvertService& service) { return service.m_rowCount; }
    static LinkedQueue& CommandQueue(CConvertService& service) { return service.m_commandQueue; }
    static const std::vector<uint32_t>& WaitList(CConvertService& service) { return service.m_waitList; }
    static const ServiceCommand* Executing(CConvertService& service) { return service.m_executing; }
};
