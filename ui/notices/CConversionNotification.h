#pragma once
#include "ui/desktop/CDesktopOpener.h"
#include "ui/notices/CSlideInNotice.h"

#include <functional>

class QLabel;

// The notice that a conversion has completed: names the finished file and
// offers a link that shows the output folder. It stays "Option Time"
// seconds. The main window creates it for each completed row as a window of
// its own (the main window runs modally: a window outside it would get no
// clicks), sets its texts and calls ShowNotification; it deletes itself.
class CConversionNotification : public CSlideInNotice {
    Q_OBJECT
public:
    explicit CConversionNotification(QWidget* parent = nullptr);

    // The name of the finished file (shown as plain text).
    void SetFileName(const QString& name);
    // The output folder current at the time of a click on the link: the
    // main window's, asked again at each click.
    void SetOutputFolderSource(std::function<QString()> currentOutputFolder);
    // The finished output file: when it lies in the current output folder,
    // the link shows it selected in its folder.
    void SetOutputFile(const QString& path);
    // What opens the folder (not owned); null: the desktop itself.
    void SetDesktopOpener(IDesktopOpener* opener);
    // Called when nothing could show the folder; the call may come after the
    // notice has gone (a file manager that answers late).
    void SetNotShownHandler(std::function<void()> notShown);
    // Slides the notice in; it slides out again after `optionTimeSeconds`.
    void ShowNotification(int optionTimeSeconds);

    QLabel* FileNameLabel() const { return m_fileName; }

protected:
    void OnLinkClicked() override;

private:
    // The link's handler: shows the current output folder.
    void OnOpenFolderLink();

    QLabel* m_title = nullptr;     // 1159
    QLabel* m_fileName = nullptr;  // 1195
    std::function<QString()> m_outputFolder;
    QString m_outputFile;
    CDesktopOpener m_realOpener;
    IDesktopOpener* m_opener = &m_realOpener;
    std::function<void()> m_notShown;
};
