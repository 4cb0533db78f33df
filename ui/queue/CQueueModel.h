#pragma once
#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <vector>

#include "common/ConvertJob.h"

class CConvertService;
class CQuillexApp;

// The queue list's rows as a table model over the conversion service's queue
// (its row order and job table, read through CConvertQueue). It keeps no rows
// of its own beyond what it last showed. Columns: 0 row
// number, 1 state icon, 2 file name, 3 state cell, 4 elapsed, 5 remaining.
class CQueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNumber = 0, ColIcon, ColName, ColState, ColElapsed, ColRemaining, ColumnCount };
    // Qt::UserRole: the row's key (uint).
    static constexpr int KeyRole = Qt::UserRole;

    CQueueModel(CQuillexApp* app, CConvertService* service, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A copy of the record shown in a row; false when the row has none.
    bool RowRecord(int row, ListFile_Process* record, uint32_t* key = nullptr) const;
    // The row's file name: the text of the source path after its last "/".
    static QString FileNameOf(const std::string& sourcePath);
    // "hh:mm:ss" of a tick count of the progress timer (six ticks a second).
    static QString TimeText(int32_t ticks);
    // The Elapsed and Remaining texts a row shows.
    static QString ElapsedText(const ListFile_Process& record);
    static QString RemainingText(const ListFile_Process& record);
    static bool IsVob(const std::string& sourcePath);
    // The whole percent a row's progress bar shows (0 without a duration).
    static int Percent(const ConvertJob& job);

    // The column titles: the titles at creation until the language texts
    // have been loaded.
    void LoadColumnTexts();
    // Every row again (rows added, removed or moved).
    void Rebuild();
    // Repaints the rows whose shown values changed since they were last
    // shown (progress, state, times); rebuilds when the count changed. A
    // converting ".VOB" row's moving bar counts as changed at every call.
    void Refresh();

private:
    // What a row shows, to tell whether it has to be painted again.
    struct ShownRow {
        uint32_t key = 0;
        int32_t status = -1;
        int32_t state = -1;
        int percent = -1;
        bool marquee = false;
        QString elapsed, remaining;
        std::string sourcePath;
        bool operator==(const ShownRow& other) const = default;
    };
    ShownRow ShownOf(uint32_t key, const ListFile_Process& record) const;
    // The shown values of every row now, under the service's lock.
    std::vector<ShownRow> ShownRows() const;

    std::vector<ShownRow> m_shown;
    CQuillexApp* m_app;
    CConvertService* m_service;
    int m_shownRows = 0;
    bool m_textsLoaded = false;
    QString m_titles[ColumnCount];
};
