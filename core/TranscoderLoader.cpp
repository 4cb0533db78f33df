#include "core/TranscoderLoader.h"

#include <cstdio>

#include <dlfcn.h>

#include "engine/TranscoderModuleAbi.h"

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
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
