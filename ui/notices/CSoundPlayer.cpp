// Loading the sound module with dlopen from an absolute folder, finding its
// three functions, and playing through them.
#include "ui/notices/CSoundPlayer.h"

#include <QFileInfo>

#include <cstdio>

#include <dlfcn.h>

#include "core/AppPaths.h"
#include "ui/notices/SoundModuleAbi.h"

CSoundPlayer::CSoundPlayer(const QString& moduleFolder) : m_moduleFolder(moduleFolder)
{
}

CSoundPlayer::~CSoundPlayer()
{
    if (m_player && m_delete)
        m_delete(m_player);
    if (m_handle)
        dlclose(m_handle);
}

bool CSoundPlayer::LoadModule()
{
    if (m_triedModule)
        return m_player != nullptr;
    m_triedModule = true;
    const QString folder = m_moduleFolder.isEmpty() ? ProgramDir() : m_moduleFolder;
    const QByteArray path = (folder + u'/' + QLatin1String(kSoundModuleFile)).toUtf8();
    if (!folder.startsWith(u'/')) {
        std::fprintf(stderr, "Quillex: no sound: the folder of %s is not absolute\n", path.constData());
        return false;
    }
    dlerror();
    // Qt Multimedia, once loaded, stays for the life of the process: its
    // libraries are not made to be unloaded while the application runs.
    m_handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_handle) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Quillex: no sound: cannot load %s: %s\n", path.constData(),
                     reason ? reason : "unknown reason");
        return false;
    }
    auto create = reinterpret_cast<SoundCreateFn>(dlsym(m_handle, kSoundCreateName));
    m_play = reinterpret_cast<SoundPlayFn>(dlsym(m_handle, kSoundPlayName));
    m_delete = reinterpret_cast<SoundDeleteFn>(dlsym(m_handle, kSoundDeleteName));
    if (create && m_play && m_delete)
        m_player = create();
    if (!m_player)
        std::fprintf(stderr, "Quillex: no sound: %s has no player\n", path.constData());
    return m_player != nullptr;
}

bool CSoundPlayer::Play(const QString& path)
{
    if (!QFileInfo(path).isFile() || !LoadModule())
        return false;
    return m_play(m_player, path.toUtf8().constData()) != 0;
}
