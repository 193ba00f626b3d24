#pragma once
// Loading folders of scripts into a manager, as the application does.

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/OrvaneManager.h"

#include <string>

namespace orvane3 {
namespace testing {

inline std::string examples(const std::string& sub) {
    return std::string(VELMAR_SOURCE_DIR) + "/examples/" + sub;
}

inline std::string engineData(const std::string& sub) {
    return std::string(PLATFORM_TEST_DATA) + "/engine/" + sub;
}

// Loads the files of one language and type of a folder; answers the error
// (null when everything loaded).
inline IError* loadFolder(OrvaneManager* manager, IHost* host, const std::string& folder,
                          int language, int type, bool* answer = nullptr) {
    IError* error = nullptr;
    ObjRef<FileSystemAccessor> accessor(new FileSystemAccessor);
    ObjRef<FileSystemMetadataProvider> meta(new FileSystemMetadataProvider(language, type));
    if (!accessor->init(folder.c_str(), meta.get(), &error)) return error;
    ObjRef<IFileEnumerator> files(
        accessor->enumerator(EnumNames::languageMasks(language), false, &error));
    if (!files) return error;
    IDomain* domain = manager->createDomain("main", "main");
    LoadMetadata metadata(host, "en");
    bool ok = manager->loadIntoDomain(domain, accessor.get(), files.get(), &metadata, &error);
    if (answer) *answer = ok;
    return error;
}

// The standard and custom examples of both languages.
inline void loadExamples(OrvaneManager* manager, IHost* host) {
    for (int lang : {LANGUAGE_LUA, LANGUAGE_JAVASCRIPT}) {
        for (const char* f : {"indicators/standard", "indicators/custom"})
            if (IError* e = loadFolder(manager, host, examples(f), lang, OBJECT_INDICATOR)) e->release();
        for (const char* f : {"strategies/standard", "strategies/custom"})
            if (IError* e = loadFolder(manager, host, examples(f), lang, OBJECT_STRATEGY)) e->release();
    }
}

}  // namespace testing
}  // namespace orvane3
