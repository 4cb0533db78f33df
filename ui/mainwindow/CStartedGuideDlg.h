#pragma once
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class CQuillexApp;
class QAbstractButton;
class QCheckBox;
class QLabel;

// The getting-started guide: a white child window that the main window shows
// in place of the empty queue, with a picture, three numbered steps and a
// "don't show this at startup" box. Files dropped on it go to the queue.
class CStartedGuideDlg : public QWidget {
    Q_OBJECT
public:
    CStartedGuideDlg(CQuillexApp* app, QWidget* parent = nullptr);

    // The button whose text the second step names (the main window's Choose
    // Profile button); without one the step names it in the current language.
    void SetChooseProfileButton(QAbstractButton* button) { m_chooseButton = button; }
    // The step texts and the box text in the current language.
    void SetGuideTexts();
    // The box shows the application's "Show Started Guide" setting again.
    void UpdateDontShow();

    QString m_picturePath;
    QRect m_pictureBounds;
    QRectF m_pictureRect;
    int m_dontShow = 0;

signals:
    // Files were dropped on the guide: the queue adds them and takes the
    // guide's place.
    void FilesDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void OnDontShowClicked();

private:
    CQuillexApp* m_app;
    QAbstractButton* m_chooseButton = nullptr;
    QCheckBox* m_dontShowBox = nullptr;
    QLabel* m_stepNumber[3] = {};
    QLabel* m_stepText[3] = {};
};
