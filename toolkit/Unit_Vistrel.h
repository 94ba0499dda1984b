// Unit_Vistrel: the program's binding to the pixel toolkit libvtr.
//
// Every operation is looked up by its ordinal once, when the program loads
// (before main): from libvtr.so.1 on Linux, from vtr.dll in the program's
// own folder on Windows. A missing library or ordinal stops the program
// with exit status 1 and a message that names it (on stderr; on Windows in
// a message box too). Handles and error values are opaque 32-bit values,
// 0 meaning none; the operations' contracts are those of vtr.h.
#pragma once

#include <cstdint>
#include <string>

// The error handler: a plain function that gets one error value.
typedef void (*TErrorHandler)(uint32_t error);

uint32_t ConsoleCreate();
int32_t ConsoleDestroy(uint32_t console);
int32_t ConsoleOption(uint32_t console, const char* option);
uint32_t ConsoleMode(uint32_t console, int32_t index);
int32_t ConsoleOpenFormat(uint32_t console, const char* title, uint32_t format, int32_t flags);
int32_t ConsoleOpenMode(uint32_t console, const char* title, uint32_t mode, int32_t flags);
int32_t ConsoleClose(uint32_t console);
int32_t ConsoleUpdate(uint32_t console);
int32_t ConsoleKey(uint32_t console);
int32_t ConsoleWidth(uint32_t console);
int32_t ConsoleHeight(uint32_t console);
int32_t EventFd();
int32_t HandleEvents();
void ErrorReport(uint32_t error);
void SetErrorHandler(TErrorHandler handler);
uint32_t FormatCreateDirect(int32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                            uint32_t alpha);
int32_t FormatDestroy(uint32_t format);
int32_t FormatBits(uint32_t format);
int32_t ModeValid(uint32_t mode);
int32_t ModeWidth(uint32_t mode);
int32_t ModeHeight(uint32_t mode);
uint32_t ModeFormat(uint32_t mode);
uint32_t SurfaceCreate(int32_t width, int32_t height, uint32_t format);
int32_t SurfaceDestroy(uint32_t surface);
int32_t SurfaceCopy(uint32_t surface, uint32_t console);
uint32_t* SurfaceLock(uint32_t surface);  // the program's surfaces are 32-bit
int32_t SurfaceUnlock(uint32_t surface);
int32_t SurfaceWidth(uint32_t surface);
int32_t SurfaceHeight(uint32_t surface);

// Loads library and binds every operation from it; on failure returns false
// with a message naming the library or the ordinal, and keeps the previous
// binding. A bare file name is searched as the program's load searches
// for the toolkit (never in the current directory on Windows); the load runs
// it with vistrel::kLibraryFile.
bool VistrelBind(const char* library, std::string& error);
