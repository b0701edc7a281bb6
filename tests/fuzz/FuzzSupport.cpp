/*
 * Gives each fuzz input the same starting point and keeps its files in one directory per process.
 * FreshState creates that directory on the first call, then resets the simulated desktop and the
 * global, typing and output state. The file helpers build their paths from the same directory, so
 * it must exist before they are called. Failures end in Fail, which aborts.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/portable/Shell.h"
#include "engine/Global.h"
#include "input/Output.h"
#include "input/TypingState.h"
#include "input/Settings.h"
#include "input/SmartTyping.h"
#include "platform/sim/SimPlatform.h"

namespace fuzzing {

namespace {

std::filesystem::path gDirectory;

void RemovePrivateDirectory() {
    if (gDirectory.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(gDirectory, ec);
}

std::string PathIn(const char* name) { return (gDirectory / name).string(); }

}  // namespace

// $TMPDIR when set, else the memory file system when there is one (every
// input writes and replaces files: on a disk that costs milliseconds), else
// the usual temporary directory.
static std::filesystem::path TemporaryBase() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::error_code ec;
    // An empty TMPDIR counts as unset here; a set one is honoured by temp_directory_path, which
    // reads it itself.
    if ((tmpdir == nullptr || *tmpdir == 0) && std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void UsePrivateDirectory() {
    if (!gDirectory.empty()) return;
    std::string pattern = (TemporaryBase() / "kelvane-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so from here on pattern holds the real directory
    // name.
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot create a private temporary directory");
    gDirectory = pattern;
    sim::SetFileDirectory(pattern);
    std::atexit(RemovePrivateDirectory);
}

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(PathIn(name).c_str(), "wb");
    if (f == nullptr) Fail("cannot create a file in the private directory", name);
    if (size != 0 && std::fwrite(data, 1, size, f) != size) Fail("cannot write a file in the private directory", name);
    std::fclose(f);
}

void WriteFile(const char* name, const std::string& bytes) {
    WriteFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const char* name) { return ReadPath(PathIn(name)); }

std::string ReadPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // If the file did not open, this inserts nothing and the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

void FreshState() {
    UsePrivateDirectory();
    sim::Reset();
    ResetGlobalState();
    smart::Reset(HookSession());
    ResetOutputEngines();
    // Must come before SetDefaultSettings, since assigning whole options afterwards would wipe the
    // defaults it puts in record.
    HookSession().options = TypingOptions{};
    SetDefaultSettings(HookSession().options.record);
    SetHookReports(&WindowWork());
}

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "\n==kelvane-fuzz== %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stderr);
    // abort skips atexit handlers, so the private directory stays on disk after a failure.
    std::abort();
}

}  // namespace fuzzing
