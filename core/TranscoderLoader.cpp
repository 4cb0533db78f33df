// Loading the transcoder module from the program's folder and making FFmpeg
// engines with its factory.
#include "core/TranscoderLoader.h"

#include <cstdio>

#include <dlfcn.h>

#include "engine/TranscoderModuleAbi.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers symbolise their reports at the end of the process, when a
// closed module's code is gone: under them the module stays mapped after
// dlclose, so that a report from inside it still names its functions.
constexpr int kKeepMapped = RTLD_NODELETE;
#else
constexpr int kKeepMapped = 0;
#endif

}  // namespace

TranscoderLoader::~TranscoderLoader()
{
    if (m_handle)
        dlclose(m_handle);
}

std::unique_ptr<CTranscoder> TranscoderLoader::Create(const std::string& folder)
{
    if (!m_handle) {
        if (folder.empty() || folder.front() != '/') {
            std::fprintf(stderr, "Quillex: no media information: the program folder \"%s\" is not absolute\n",
                         folder.c_str());
            return nullptr;
        }
        std::string path = folder;
        if (path.back() != '/')
            path += '/';
        path += kTranscoderModuleFile;
        dlerror();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kKeepMapped);
        if (!handle) {
            const char* reason = dlerror();
            std::fprintf(stderr, "Quillex: no media information: cannot load %s: %s\n", path.c_str(),
                         reason ? reason : "unknown reason");
            return nullptr;
        }
        m_handle = handle;
        m_path = path;
    }
    dlerror();
    auto factory = reinterpret_cast<TranscoderFactory>(dlsym(m_handle, kTranscoderFactoryName));
    if (!factory) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Quillex: no media information: %s has no %s: %s\n", m_path.c_str(),
                     kTranscoderFactoryName, reason ? reason : "unknown reason");
        return nullptr;
    }
    std::unique_ptr<CTranscoder> transcoder(factory());
    if (!transcoder)
        std::fprintf(stderr, "Quillex: no media information: %s made no transcoder\n", m_path.c_str());
    return transcoder;
}
