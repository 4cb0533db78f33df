// Loading the button's pictures and deriving the bright and grey looks, the
// painting, the round hit test and mask, the tooltip, and the mouse handling
// with the drop-down arrow's menu.
#include "ui/controls/CGdipButton.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CGdiPlusBitmapResource.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QAction>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <algorithm>

namespace {

// The brighter look: each colour channel x 1.05 + 0.05, alpha kept.
QImage HotLook(const QImage& source)
{
    // Unpremultiplied ARGB32, so the channel arithmetic works on true colours; the result is
    // premultiplied again at the end.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            // For example, a channel of 200 becomes int(210 + 12.75 + 0.5) = 223, and one of 240
            // gives 265, clamped to 255.
            auto hot = [](int c) { return std::min(255, int(c * 1.05 + 0.05 * 255 + 0.5)); };
            row[x] = qRgba(hot(qRed(p)), hot(qGreen(p)), hot(qBlue(p)), qAlpha(p));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The grey look: each colour channel becomes 0.3 red + 0.5 green + 0.2 blue.
QImage GreyLook(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            // For example, pure red (255, 0, 0) becomes int(76.5 + 0.5) = 77 in every channel.
            const int g = std::min(255, int(0.3 * qRed(p) + 0.5 * qGreen(p) + 0.2 * qBlue(p) + 0.5));
            row[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture drawn at `offset` on a transparent canvas of `size`.
QImage Placed(const QImage& source, QSize size, QPoint offset)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // On a canvas of the picture's own size, an offset of (1, 1) shifts the picture down and to
    // the right and clips its last column and row.
    p.drawImage(offset, source);
    return image;
}

// The drawn companion look of a resource picture ("<stem>_<look>.png"), or
// a null image when the resources hold none.
QImage Companion(const CGdiPlusBitmapResource* picture, const char* look)
{
    // Only a picture loaded from the resources has a path, so only such a picture can have
    // companions.
    if (!picture || picture->Path().isEmpty())
        return {};
    const QString name = art::ButtonLookPath(picture->Path(), look);
    CGdiPlusBitmapResource companion;
    if (name.isEmpty() || !companion.Load(name))
        return {};
    // The image is taken out of `companion` before that holder is destroyed on return.
    return *companion.Bitmap();
}

}  // namespace

CGdipButton::CGdipButton(bool round, QWidget* parent) : QAbstractButton(parent), m_round(round)
{
    // With this attribute the widget gets hover events and is repainted as the mouse enters and
    // leaves.
    setAttribute(Qt::WA_Hover);
}

CGdipButton::~CGdipButton() = default;

bool CGdipButton::LoadPicture(std::unique_ptr<CGdiPlusBitmapResource>& slot, const QString& path)
{
    // A fresh holder each time: a failed load still replaces the old picture with an empty one.
    slot = std::make_unique<CGdiPlusBitmapResource>();
    const bool loaded = slot->Load(path);
    // The derived looks are now stale; paintEvent rebuilds them before the next paint.
    m_picturesBuilt = false;
    updateGeometry();
    update();
    return loaded;
}

bool CGdipButton::LoadStdPicture(int id, const QString& type)
{
    // An unknown number gives an empty path, whose load fails and leaves the picture empty.
    return LoadStdPicture(art::ArtPathForId(id, type));
}

bool CGdipButton::LoadStdPicture(const QString& resourcePath)
{
    return LoadPicture(m_stdPicture, resourcePath);
}

bool CGdipButton::LoadAltPicture(int id, const QString& type)
{
    return LoadAltPicture(art::ArtPathForId(id, type));
}

bool CGdipButton::LoadAltPicture(const QString& resourcePath)
{
    // Set even when the load fails; BuildPictures then leaves the alternate looks null, and
    // CurrentPicture falls back to the standard ones.
    m_hasAltPicture = true;
    return LoadPicture(m_altPicture, resourcePath);
}

void CGdipButton::SetPictureType(int type)
{
    m_pictureType = type;
    // Type 2 shows the grey look; 0 and 1 pick the standard or the alternate picture.
    m_disabled = (type == 2);
    update();
}

void CGdipButton::SetToggleMode(bool toggle)
{
    // Toggling is refused until an alternate picture has been set.
    if (!m_hasAltPicture)
        return;
    m_toggle = toggle;
    update();
}

void CGdipButton::SetButtonOff(bool off)
{
    m_disabled = off;
    setEnabled(!off);
    update();
}

// Any earlier menu is deleted first. The chosen command leaves through the menuCommand signal, and
// the function always returns 1.
int CGdipButton::SetDropDownMenu(QWidget* notify)
{
    m_dropDownMenu.reset();
    m_menuOwner = notify;
    const CQuillexApp* app = CQuillexApp::Instance();
    const QString languageFile = app ? app->GetLanguagePath() : QString();
    auto text = [&](const char* key, const char* english) {
        const QString fallback = QString::fromLatin1(english);
        // Without the application or a language file the English text is used; otherwise it is
        // looked up under TovoMenuBar, with the English as fallback.
        return languageFile.isEmpty()
                   ? fallback
                   : LoadLangString(QStringLiteral("TovoMenuBar"), QString::fromLatin1(key), fallback, languageFile);
    };
    m_dropDownMenu = std::make_unique<QMenu>(this);
    m_dropDownMenu->setObjectName(QStringLiteral("addDropDownMenu"));
    // The command number rides in the action's data, which mousePressEvent reads back.
    m_dropDownMenu->addAction(text("IDS_FILE_ADD_VIDEO", "Add Video Files..."))->setData(kCmdAddVideoFiles);
    m_dropDownMenu->addAction(text("IDS_FILE_ADD_FOLDER", "Add Folder..."))->setData(kCmdAddFolder);
    update();
    return 1;
}

void CGdipButton::SetTipText(const QString& text, bool activate)
{
    // An empty text is ignored and the previous tip stays.
    if (text.isEmpty())
        return;
    m_tipText = text;
    // An inactive tip is still stored, and enterEvent shows it from the first hover on.
    setToolTip(activate ? text : QString());
}

void CGdipButton::DeleteTip()
{
    // Only the shown tooltip goes; m_tipText stays, so the next enterEvent brings it back.
    setToolTip(QString());
}

void CGdipButton::SetBackground(const QPixmap& parentBackground)
{
    // The parent's background is cut at the button's current geometry, so this must come after the
    // button is placed; a later move leaves a mismatched background.
    m_background = parentBackground.isNull() ? QPixmap() : parentBackground.copy(geometry());
    update();
}

QSize CGdipButton::sizeHint() const
{
    if (m_stdPicture && !m_stdPicture->IsEmpty())
        return m_stdPicture->Size();
    // A 24x24 fallback until a standard picture loads.
    return QSize(24, 24);
}

void CGdipButton::BuildPictures()
{
    // Every look is reset, so without a standard picture all of them stay null and only the
    // background is painted.
    m_stdNormal = m_stdPressed = m_stdHot = m_grey = QImage();
    m_altNormal = m_altPressed = m_altHot = QImage();
    if (!m_stdPicture || m_stdPicture->IsEmpty())
        return;  // without a standard picture the button draws nothing of its own
    const QImage& standard = *m_stdPicture->Bitmap();
    m_stdNormal = standard;
    // Drawn companions (_pressed, _hover, _disabled) are preferred; the derived looks are only
    // fallbacks.
    m_stdPressed = Companion(m_stdPicture.get(), "pressed");
    if (m_stdPressed.isNull())
        m_stdPressed = standard;
    m_stdHot = Companion(m_stdPicture.get(), "hover");
    if (m_stdHot.isNull())
        m_stdHot = HotLook(standard);
    m_grey = Companion(m_stdPicture.get(), "disabled");
    if (m_grey.isNull())
        m_grey = GreyLook(standard);
    if (m_hasAltPicture && m_altPicture && !m_altPicture->IsEmpty()) {
        const QImage& alternate = *m_altPicture->Bitmap();
        m_altNormal = alternate;
        m_altPressed = Placed(alternate, alternate.size(), QPoint(1, 1));
        // The bright alternate look is stretched to the standard picture's size.
        m_altHot = HotLook(alternate).scaled(standard.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_picturesBuilt = true;
}

const QImage* CGdipButton::CurrentPicture() const
{
    // The alternate looks are used only with type 1 and only when they were built.
    const bool alt = m_pictureType == 1 && !m_altNormal.isNull();
    // The grey look outranks pressed and hover.
    if (m_disabled || !isEnabled())
        return &m_grey;
    if (m_pressed || isDown())
        return alt ? &m_altPressed : &m_stdPressed;
    if (m_hovering)
        return alt ? &m_altHot : &m_stdHot;
    return alt ? &m_altNormal : &m_stdNormal;
}

void CGdipButton::paintEvent(QPaintEvent*)
{
    if (!m_picturesBuilt)
        BuildPictures();
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    const QImage* picture = CurrentPicture();
    if (!picture || picture->isNull())
        return;
    // The picture's own size, centred (at 0,0 when it fits the button exactly).
    const QPoint at((width() - picture->width()) / 2, (height() - picture->height()) / 2);
    painter.drawImage(at, *picture);
}

bool CGdipButton::hitButton(const QPoint& pos) const
{
    if (!rect().contains(pos))
        return false;
    if (!m_round)
        return true;
    const double rx = width() / 2.0, ry = height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return false;
    // The ellipse is tested at pixel centres: on a 60x60 button, (0, 30) gives 0.967 (inside), and
    // (5, 5) gives 1.33 (outside).
    const double dx = (pos.x() + 0.5 - rx) / rx, dy = (pos.y() + 0.5 - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void CGdipButton::UpdateRoundMask()
{
    // The mask clips painting and clicks to the ellipse; resizeEvent recomputes it for each new
    // size.
    if (m_round && width() > 0 && height() > 0)
        setMask(QRegion(rect(), QRegion::Ellipse));
    else
        clearMask();
}

void CGdipButton::resizeEvent(QResizeEvent* event)
{
    UpdateRoundMask();
    QAbstractButton::resizeEvent(event);
}

void CGdipButton::changeEvent(QEvent* event)
{
    // The grey look depends on isEnabled, so it must be repainted when that changes.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void CGdipButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    if (!m_tipText.isEmpty())
        setToolTip(m_tipText);
    update();
    QAbstractButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CGdipButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, and presses outside the round area, go to the base class unchanged.
    if (event->button() != Qt::LeftButton || !hitButton(event->position().toPoint())) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    const bool inArrow = event->position().x() >= width() - kDropDownWidth;
    // m_menuOpen stops a second menu from opening while one is already showing.
    if (m_hasDropDown && inArrow && !m_menuOpen && m_dropDownMenu) {
        event->accept();
        m_menuOpen = true;
        update();
        // exec blocks in a nested event loop until the menu closes; the menu opens below the
        // button's bottom-left corner.
        QAction* chosen = m_dropDownMenu->exec(mapToGlobal(QPoint(0, height())));
        m_menuOpen = false;
        // The mouse may have left while the menu was open, so hover is recomputed from where the
        // cursor is now.
        m_hovering = rect().contains(mapFromGlobal(QCursor::pos()));
        update();
        if (chosen) {
            // Handed over once this press is over, as a posted command would be.
            const int command = chosen->data().toInt();
            // Tied to `this`, so the signal is never emitted after the button is gone.
            QTimer::singleShot(0, this, [this, command] { emit menuCommand(command); });
        }
        // The base handler is skipped, so the press neither pushes the button down nor ends in a
        // click.
        return;
    }
    m_pressed = true;
    // Each press flips between the standard and the alternate picture, but not while the grey look
    // is set.
    if (m_toggle && m_pictureType != 2)
        m_pictureType = m_pictureType == 0 ? 1 : 0;
    update();
    QAbstractButton::mousePressEvent(event);
}

void CGdipButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    // Both flags are cleared on every release, including a release that follows an opened menu.
    m_menuOpen = false;
    update();
    QAbstractButton::mouseReleaseEvent(event);
}
