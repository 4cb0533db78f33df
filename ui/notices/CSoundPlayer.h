#pragma once
#include <QString>
#include <memory>

class QSoundEffect;

// Plays a wave file without waiting for it. Where the system has no sound
// output nothing is played and nothing is said. Tests put a player of their
// own in its place.
class CSoundPlayer {
public:
    CSoundPlayer();
    virtual ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // Starts playing the file; false when it was not started.
    virtual bool Play(const QString& path);

private:
    std::unique_ptr<QSoundEffect> m_effect;  // lives until the next sound or the player's end
};
