#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>

class CGdiPlusBitmapResource;
class QMenu;

// An image button: paints a picture of the program's resources over its
// parent's background, brighter while the mouse is over it, grey when it is
// switched off, with a tooltip, optionally clipped to the ellipse inscribed in
// it (a round button takes clicks only inside that ellipse) and optionally
// with a drop-down arrow area (the rightmost 16 pixels) that opens a menu.
//
// Pictures: the standard picture is the normal look. The hover, pressed and
// disabled looks are the drawn pictures beside it in the resources
// ("<stem>_hover.png", "<stem>_pressed.png", "<stem>_disabled.png") when they
// exist; otherwise they are made from the standard picture (hover: brighter,
// disabled: grey, pressed: the standard picture).
//
// A button is switched off by setting m_disabled and disabling it
// (SetButtonOff); either one alone also shows the grey picture. A click is
// the ordinary clicked() signal; a command chosen from the drop-down menu is
// menuCommand(id).
class CGdipButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CGdipButton(bool round = false, QWidget* parent = nullptr);
    ~CGdipButton() override;

    // Pictures by resource number (type "PNG") or resource path (ArtPaths.h).
    bool LoadStdPicture(int id, const QString& type = QStringLiteral("PNG"));
    bool LoadStdPicture(const QString& resourcePath);
    bool LoadAltPicture(int id, const QString& type = QStringLiteral("PNG"));
    bool LoadAltPicture(const QString& resourcePath);

    // 0 standard, 1 alternate, 2 disabled (sets m_disabled); repaints.
    void SetPictureType(int type);
    // With an alternate picture only: each press switches between the two.
    void SetToggleMode(bool toggle);
    // Builds the drop-down menu (commands 32788 "Add Video Files..." and 32805
    // "Add Folder...", texts from the current language file) and remembers the
    // window it is for. 1 when the menu stands.
    int SetDropDownMenu(QWidget* notify);
    QMenu* DropDownMenu() const { return m_dropDownMenu.get(); }

    // Stores and shows the tooltip text; an empty text changes nothing.
    void SetTipText(const QString& text, bool activate = true);
    void DeleteTip();

    // The parent's background picture (in the parent's coordinates): the part
    // under the button is painted behind the button's picture.
    void SetBackground(const QPixmap& parentBackground);

    // Off: m_disabled set and the button disabled; on: both cleared.
    void SetButtonOff(bool off);

    QSize sizeHint() const override;

    // Fields the owner reads and sets.
    bool m_round = false;  // clipped to the inscribed ellipse
    bool m_hasAltPicture = false;
    bool m_picturesBuilt = false;
    bool m_hasDropDown = false;  // the right 16 pixels open the drop-down menu
    bool m_menuOpen = false;     // the menu is open for the current press
    bool m_pressed = false;      // a normal press is in progress
    bool m_disabled = false;     // show the grey picture
    bool m_toggle = false;
    bool m_hovering = false;
    int m_pictureType = 0;  // 0 standard, 1 alternate, 2 disabled

    // Width of the drop-down arrow area at the right edge.
    static constexpr int kDropDownWidth = 16;
    // Commands of the drop-down menu.
    static constexpr int kCmdAddVideoFiles = 32788;
    static constexpr int kCmdAddFolder = 32805;

signals:
    // A command of the drop-down menu was chosen (its command id).
    void menuCommand(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool LoadPicture(std::unique_ptr<CGdiPlusBitmapResource>& slot, const QString& path);
    void BuildPictures();
    void UpdateRoundMask();
    const QImage* CurrentPicture() const;

    std::unique_ptr<CGdiPlusBitmapResource> m_stdPicture;
    std::unique_ptr<CGdiPlusBitmapResource> m_altPicture;
    std::unique_ptr<QMenu> m_dropDownMenu;
    QPointer<QWidget> m_menuOwner;
    QString m_tipText;
    QPixmap m_background;  // the parent's background under the button
    // The looks, built once from the loaded pictures.
    QImage m_stdNormal, m_stdPressed, m_stdHot, m_grey;
    QImage m_altNormal, m_altPressed, m_altHot;
};
