#pragma once
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class CGdipButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// The controls of the main window's client area, as CMainWindowLayout builds
// them; the window takes them into its own members.
struct MainWindowControls {
    CGdipButton* addButton = nullptr;
    CGdipButton* removeButton = nullptr;
    CGdipButton* upButton = nullptr;
    CGdipButton* downButton = nullptr;
    QWidget* queueList = nullptr;  // the stand-in frame in the list's rectangle
    QRect listRect;                // the rectangle of the queue list and the guide
    QRect logoRect;                // bounds and click area of the logo
    QRect deviceImageRect;         // bounds of the device picture
    QLabel* outputProfileLabel = nullptr;
    QLabel* summaryLabel = nullptr;
    QPushButton* chooseProfileButton = nullptr;
    QCheckBox* splitCheck = nullptr;
    QRadioButton* splitSizeRadio = nullptr;
    QComboBox* splitSizeCombo = nullptr;
    QLabel* splitMbLabel = nullptr;
    QRadioButton* splitTimeRadio = nullptr;
    QComboBox* splitTimeCombo = nullptr;
    QLabel* splitMinutesLabel = nullptr;
    QLabel* outputDirLabel = nullptr;
    QComboBox* outputDirCombo = nullptr;  // a CTTComboBox
    QPushButton* browseButton = nullptr;
    QPushButton* openButton = nullptr;
    CGdipButton* pauseButton = nullptr;
    CGdipButton* startButton = nullptr;
    CGdipButton* stopButton = nullptr;
};

// The main window's layout and skin: its fixed client size and its controls
// at their places of the window's template (dialog units turned into
// pixels), with the template's texts until the language texts replace them;
// the style sheet from the Styles folder, the fonts of the buttons and
// labels, and the image buttons' pictures.
class CMainWindowLayout {
public:
    // The fonts; the skin is read from `exeDir`/Styles/.
    explicit CMainWindowLayout(const QString& exeDir);

    // The client area below the menu bar; the window cannot be resized.
    static QSize ClientSize();
    // The look comes from the style sheet when it is there; without it the
    // program keeps the plain Qt look.
    void ApplySkin();
    // Builds every control on `client`, in the template's order (which is
    // also the order of the Tab key).
    const MainWindowControls& BuildControls(QWidget* client);
    // The image buttons' pictures over the background picture; the Add
    // button's drop-down menu reports to `window`.
    void LoadButtonPictures(QWidget* window);
    void SetButtonFonts();

private:
    MainWindowControls m_controls;
    QFont m_buttonFont, m_labelFont;
    QString m_skinFolder;
};
