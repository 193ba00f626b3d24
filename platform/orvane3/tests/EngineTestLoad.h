#pragma once
// Loading folders of scripts into a manager, as the application does.

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/OrvaneManager.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvane3 {
namespace testing {

inline std::string examples(const std::string& sub) {
    return std::string(VELMAR_SOURCE_DIR) + "/examples/" + sub;
}

// A temporary folder for the scripts a test writes; removed with the object.
// path() is empty when the folder could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag) {
        std::string tmpl = "/tmp/" + tag + "-XXXXXX";
        if (mkdtemp(&tmpl[0])) path_ = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes `text` to `name` (folders created); answers the file's path.
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << text;
        return file;
    }

private:
    std::string path_;
};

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
