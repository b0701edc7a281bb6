// Shared pieces of the fuzz targets: a private directory for the simulated
// desktop's files, a fresh desktop and fresh process-wide state for every
// input, and a check that stops the run with a message when an invariant
// breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Creates a private temporary directory, once per process (under $TMPDIR,
// else /dev/shm when it exists, else /tmp), and makes the simulated desktop
// open its bare file names there. The process's own current directory is
// left alone, so that libFuzzer's relative corpus and artifact paths keep
// working. The directory is removed at a normal exit.
void UsePrivateDirectory();

// Files in the private directory.
void WriteFile(const char* name, const std::uint8_t* data, std::size_t size);
void WriteFile(const char* name, const std::string& bytes);
std::string ReadFile(const char* name);  // empty when missing

// A whole file by its own path (empty when missing).
std::string ReadPath(const std::string& path);

// A fresh desktop (its files in the private directory, created on the first
// call), fresh tables and typing state, default settings.
void FreshState();

// Prints the message and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const std::string& detail = {});

}  // namespace fuzzing

#define FUZZ_CHECK(cond, ...)                                                    \
    do {                                                                         \
        if (!(cond)) ::fuzzing::Fail("invariant failed: " #cond, ##__VA_ARGS__); \
    } while (0)
