// The one-time resource registration, the table from a picture's number and
// type to its resource path, the application icon in its sizes and the state
// icons cut from one strip.
#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"

#include <QHash>
#include <QImage>
#include <QSize>

#include <utility>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitResourceOnce()
{
    Q_INIT_RESOURCE(quillex);
}

void InitQuillexResources()
{
    static const bool done = (InitResourceOnce(), true);
    (void)done;
}

namespace art {

QString ArtPathForId(int id, const QString& type)
{
    static const QHash<int, const char*> png = {
        {242, kStartButton},    {243, kStopAllButton}, {245, kPauseAllButton}, {246, kAddButton},
        {247, kMoveDownButton}, {248, kRemoveButton},  {249, kMoveUpButton},
    };
    static const QHash<int, const char*> bitmap = {
        // clang-format off
        {206, kBackground},
        {167, kAboutHeader},
        {136, kStateStrip},
        {143, kMenuPlay},          {156, kMenuPlayDisabled},
        {1023, kMenuOpenLocation}, {157, kMenuOpenLocationDisabled},
        {1000, kMenuAdd},          {151, kMenuAddDisabled},
        {1001, kMenuRemove},       {154, kMenuRemoveDisabled},
        {1002, kMenuRemoveAll},    {153, kMenuRemoveAllDisabled},
        {240, kMenuConvert},       {241, kMenuConvertDisabled},
        {238, kMenuPause},         {239, kMenuPauseDisabled},
        {242, kMenuStop},          {243, kMenuStopDisabled},
        {144, kMenuProperties},    {158, kMenuPropertiesDisabled},
    };
    // clang-format on
    const QHash<int, const char*>* table = nullptr;
    if (type.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0)
        table = &png;
    else if (type.compare(QLatin1String("BITMAP"), Qt::CaseInsensitive) == 0)
        table = &bitmap;
    if (!table)
        return {};
    const auto it = table->constFind(id);
    return it == table->constEnd() ? QString() : QString::fromLatin1(*it);
}

QString ButtonLookPath(const QString& normal, const char* look)
{
    const int dot = normal.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return normal.left(dot) + u'_' + QLatin1String(look) + normal.mid(dot);
}

QIcon AppIcon()
{
    // The pictures come decoded from the store: no image reader is tried on
    // them here.
    QIcon icon;
    for (const char* path : {kAppIcon16, kAppIcon24, kAppIcon32, kAppIcon48, kAppIcon64})
        icon.addPixmap(CPictureStore::Instance().Pixmap(QString::fromLatin1(path)));
    return icon;
}

QPixmap StateIcon(int index)
{
    if (index < 0 || index >= kStateIconCount)
        return {};
    const QImage strip = CPictureStore::Instance().Picture(QString::fromLatin1(kStateStrip));
    if (strip.isNull())
        return {};
    return QPixmap::fromImage(strip.copy(index * kStateIconSize, 0, kStateIconSize, kStateIconSize));
}

}  // namespace art
