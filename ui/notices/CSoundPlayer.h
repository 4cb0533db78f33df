#pragma once
#include <QString>

struct QxSoundPlayer;

// Plays a wave file without waiting for it. Where the system has no sound
// output nothing is played and nothing is said. Tests put a player of their
// own in its place.
//
// The playing is done by the sound module (libqx_sound.so in the program's
// folder), loaded on the first sound: the window program needs Qt Multimedia
// only once it plays something. Without the module nothing is played and the
// reason goes to stderr once.
class CSoundPlayer {
public:
    // `moduleFolder`: the absolute folder the module is loaded from; the
    // program's own folder when empty.
    explicit CSoundPlayer(const QString& moduleFolder = QString());
    virtual ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // Starts playing the file; false when it was not started.
    virtual bool Play(const QString& path);

private:
    bool LoadModule();

    QString m_moduleFolder;
    bool m_triedModule = false;
    void* m_handle = nullptr;           // from dlopen, closed with the player
    QxSoundPlayer* m_player = nullptr;  // the module's player; its sound lives until the next one
    int (*m_play)(QxSoundPlayer*, const char*) = nullptr;
    void (*m_delete)(QxSoundPlayer*) = nullptr;
};
