#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/ConvertJob.h"

class CConvertService;

// The windows' side of the conversion service's queue: its rows (the row
// order and the record of every row under its key), the predicates that say
// what may be done with them, and its command queue.
// Every call takes the service's lock and gives it back before it returns,
// so that a window never holds it and the service's threads never see a row
// half changed. Rows are named by their position in the queue ("row", as the
// list shows them) or by their key. Only the window's thread adds, moves and
// removes rows. The service owns one (CConvertService::Queue()).
class CConvertQueue {
public:
    // One row as it was when it was read: its key and, when the job table
    // holds that key, its record.
    struct Row {
        uint32_t key = 0;
        bool found = false;
        ListFile_Process record;
    };
    // The queue at one moment.
    struct Snapshot {
        std::vector<Row> rows;  // in queue order
        // A command waits or is being executed, or the rows of the last one
        // are still waited for.
        bool commandsUnderWay = false;
    };

    explicit CConvertQueue(CConvertService& service);
    CConvertQueue(const CConvertQueue&) = delete;
    CConvertQueue& operator=(const CConvertQueue&) = delete;

    // ---- reading ----
    int32_t RowCount() const;
    // The keys in queue order.
    std::vector<uint32_t> RowKeys() const;
    // A copy of the record at a queue position, and its key; false when the
    // position is outside the queue or its key has no record.
    bool CopyRowAt(int32_t row, ListFile_Process* record, uint32_t* key = nullptr) const;
    // Every row and the command state, read under one hold of the lock.
    Snapshot Read() const;
    // True when a row converts that file (its source path as given).
    bool HasSource(const std::string& sourcePath) const;
    // Runs `read` under one hold of the lock, so that the predicates and row
    // copies it calls see the rows at one moment. It must not wait for
    // anything.
    void ReadAtOnce(const std::function<void()>& read) const;

    // ---- predicates (what the windows may offer) ----
    // A position outside the queue, or whose key has no record, counts as
    // absent: it passes no test.
    int32_t GetRowStatus(int32_t row) const;  // JobStatus; None for an absent row
    bool CanStartSelection(const std::vector<int32_t>& rows) const;
    bool CanPauseSelection(const std::vector<int32_t>& rows) const;
    bool CanRemoveSelection(const std::vector<int32_t>& rows) const;
    bool CanRemoveAll() const;
    bool CanAddItems() const;
    bool CanStopSelection(const std::vector<int32_t>& rows) const;
    bool CanPlaySelection(const std::vector<int32_t>& rows) const;
    bool IsServiceIdle() const;
    bool HasStartableRows() const;
    bool HasConvertingRows() const;
    // A row converts, is paused or waits. While the executor applies a
    // command it repeats the answer it gave last.
    bool HasActiveJobs();
    // The first Queued or QueuedPaused row among the first "Added Max Files"
    // rows; -1 when none (the scheduler's choice as well).
    int32_t FirstQueuedRow() const;

    // ---- changing the rows ----
    // Appends a row under `key`; false (and nothing added) when the queue
    // holds its most rows already.
    bool AppendRow(uint32_t key, const ListFile_Process& record);
    // Takes the rows at these positions (ascending, each once) out of the
    // order and puts them back, in their order, so that the first of them
    // stands at position `to` of the new order; the other rows keep theirs.
    // Returns the keys moved; none (and nothing moved) when a position or
    // `to` is outside the queue.
    std::vector<uint32_t> MoveRows(const std::vector<int32_t>& rows, int32_t to);
    // Removes the rows at these positions (ascending); false, and nothing
    // removed, when the queue is empty or one of them has a worker or a
    // start under way (CanRemoveSelection).
    bool RemoveRows(const std::vector<int32_t>& rows);
    // Empties the queue; false, and nothing removed, when it is empty or a
    // row may not leave it (CanRemoveAll).
    bool RemoveAllRows();

    // ---- commands ----
    // True when the command queue takes commands and has room for one more.
    bool CommandQueueHasRoom() const;
    // Queues a command with this code for these keys: false when the command
    // queue is full or takes none (the command is then dropped).
    bool Submit(int32_t code, const std::vector<uint32_t>& keys);
    // Prepares rows and queues a command for them under one hold of the
    // lock, so that no row changes between: `prepare` readies the rows (their
    // output names) and gives the keys of the command. When it returns false
    // nothing is queued (-1); when the command queue refuses the command,
    // every row gets back the job it had before `prepare` (0); 1 queued.
    int SubmitPrepared(int32_t code, const std::function<bool(std::vector<uint32_t>* keys)>& prepare);

    // ---- the messages about finished rows ----
    // True while a WM_ITEM_EVENT about a finished row may still reach the
    // window: a key handed out now could be taken for that row's.
    bool ItemEventsPending() const;
    // The window has taken a WM_ITEM_EVENT.
    void ItemEventTaken();

private:
    // The record at a position; null when absent. Under the service's lock.
    const ListFile_Process* RowAt(int32_t index) const;
    using RowTest = std::function<bool(const ListFile_Process&)>;
    // True when a present row at one of these positions (or in the whole
    // queue) passes `test`. Each takes the lock.
    bool AnyRowIn(const std::vector<int32_t>& rows, const RowTest& test) const;
    bool AnyRow(const RowTest& test) const;

    CConvertService& m_service;
};
