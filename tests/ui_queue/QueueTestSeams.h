#pragma once
#include "ui/DialogCodes.h"
#include "ui/desktop/IFileChooser.h"
#include "ui/notices/IPrompter.h"

#include <QList>
#include <QString>
#include <QStringList>

class CConvertService;
class CQuillexApp;

// Chooses in the user's stead: the files and folder set by the test.
class FakeChooser : public IFileChooser {
public:
    bool ChooseFiles(QWidget*, const QString& title, const QStringList& filters, QStringList* chosen) override;
    bool ChooseFolder(QWidget*, const QString& title, const QString& start, QString* chosen) override;

    bool accept = true;
    QStringList files;
    QString folder;
    QString lastTitle;
    QString lastStart;
    QStringList lastFilters;
    int calls = 0;
};

// Answers every box with `answer` and remembers what was shown.
class FakePrompter : public IPrompter {
public:
    struct Shown {
        QString kind;  // "message", "prompt" or "notice"
        QString title;
        QString text;
        int icon = 0;
        bool twoButtons = false;
    };
    void ShowMessage(QWidget*, const QString& title, const QString& text, Icon icon) override;
    int ShowPrompt(QWidget*, const QString& text, bool twoButtons) override;
    int ShowNotice(QWidget*) override;

    int answer = IDOK;
    QList<Shown> shown;
    QStringList Texts() const;
};

// An application object over the build's data folders, English texts.
CQuillexApp* MakeTestApp();
// Appends a row to the service's queue as the adding code does.
void PutRow(CConvertService* service, uint32_t key, const QString& path, int status = 0, int state = 0);
// Writes a small file (the content does not matter).
void TouchFile(const QString& path);
// Loads the program's style sheet so that rendered screens look as shipped.
void LoadStyleSheet();
