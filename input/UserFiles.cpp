#include "input/UserFiles.h"

#include "platform/platform.h"

namespace {
// Set once by start-up before the hook's thread starts, read by both threads
// afterwards: a plain value that outlives every reader.
std::u16string& Folder() {
    static std::u16string folder;
    return folder;
}
}  // namespace

const std::u16string& UserFilesFolder() { return Folder(); }
void SetUserFilesFolder(const std::u16string& folder) { Folder() = folder; }
std::u16string UserFilePath(const std::u16string& name) { return platform::PathInFolder(Folder(), name); }
