// The sound module's exports (see SoundModuleAbi.h): a player that keeps its
// last sound effect alive until the next sound or its own end.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <memory>

#include "ui/notices/SoundModuleAbi.h"

struct QxSoundPlayer {
    std::unique_ptr<QSoundEffect> effect;
};

#define QX_EXPORT extern "C" __attribute__((visibility("default")))

QX_EXPORT QxSoundPlayer* QxCreateSoundPlayer()
{
    // No exception leaves the module: the caller sees null instead.
    try {
        return new QxSoundPlayer;
    } catch (...) {
        return nullptr;
    }
}

QX_EXPORT int QxPlaySound(QxSoundPlayer* player, const char* utf8Path)
{
    if (!player || !utf8Path || QMediaDevices::audioOutputs().isEmpty())
        return 0;
    try {
        player->effect = std::make_unique<QSoundEffect>();
        player->effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(utf8Path)));
        player->effect->play();
        return 1;
    } catch (...) {
        return 0;
    }
}

QX_EXPORT void QxDeleteSoundPlayer(QxSoundPlayer* player)
{
    delete player;
}
