/*
 * Holds a fixed list of paths and answers by index; an index outside 0..count()-1 gives null. The
 * private destructor keeps outside code from deleting a list directly.
 */
#pragma once

#include <string>
#include <vector>

#include "orvane3/IFile.h"

namespace orvane3 {

// A fixed list of paths.
class FileList : public TAddRefImpl<IFileEnumerator> {
public:
    explicit FileList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    int count() const override { return static_cast<int>(paths_.size()); }
    const char* path(int i) const override {
        return i >= 0 && i < count() ? paths_[i].c_str() : nullptr;
    }

private:
    ~FileList() override = default;
    std::vector<std::string> paths_;
};

}  // namespace orvane3
