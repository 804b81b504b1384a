#pragma once
// What the fuzz targets share: the libFuzzer entry point, the input as a file or a stdio stream,
// the application object for drawing text, and the targets' own checks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

// The input written to a file with the given extension, for readers that take a file name.
// One file per extension and process, overwritten by the next input; removed at exit.
std::string InputFile(const uint8_t* Data, size_t Size, const std::string& Ext);

struct TStdioCloser {
  void operator()(std::FILE* F) const { std::fclose(F); }
};
using TStdioFile = std::unique_ptr<std::FILE, TStdioCloser>;

// The input as a read-only stdio stream over its bytes; null for an empty input.
TStdioFile MemoryFile(const uint8_t* Data, size_t Size);

// The application object that font rendering needs, made once, on the offscreen platform.
void EnsureGuiApplication();

// A target's own check failed: prints where and aborts, which the fuzzer reports as a finding.
[[noreturn]] void FuzzCheckFailed(const char* What, const char* File, int Line);

#define FUZZ_CHECK(Cond) ((Cond) ? void(0) : FuzzCheckFailed(#Cond, __FILE__, __LINE__))
