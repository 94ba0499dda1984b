// The binding with the real libvtr.so.1, bound at load: its ordinal table
// names each call, a program's whole flow runs through the binding on the
// memory backend, and a library without an ordinal table is named.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Unit_Vistrel.h"

namespace {

// The program's flow runs on the headless backend however the tests are
// started: set before main, before any console.
const bool kMemoryDisplay = setenv("VTR_DISPLAY", "memory", 1) == 0;

// RTLD_NOLOAD gives a handle only when the library is already in the process, so a null result
// means the binding did not load it. The static keeps the first answer for the later lookups.
void* toolkit() {
  static void* library = dlopen("libvtr.so.1", RTLD_NOW | RTLD_NOLOAD);
  return library;
}

struct Binding {
  int32_t ordinal;
  const char* symbol;
};

// The expected table is written out here rather than taken from a header, so a call that moves to
// another number in the library shows up as a failure.
const Binding kBindings[] = {
    {30, "vtr_console_create"},  {31, "vtr_console_destroy"},   {33, "vtr_console_option"},
    {34, "vtr_console_mode"},    {36, "vtr_console_open_format"}, {38, "vtr_console_open_mode"},
    {39, "vtr_console_close"},   {42, "vtr_console_update"},    {44, "vtr_console_key"},
    {45, "vtr_console_read"},    {46, "vtr_event_fd"},          {47, "vtr_handle_events"},
    {60, "vtr_console_width"},   {61, "vtr_console_height"},
    {89, "vtr_error_report"},    {90, "vtr_error_text"},        {93, "vtr_set_error_handler"},
    {96, "vtr_format_create_direct"}, {97, "vtr_format_destroy"}, {102, "vtr_format_bits"},
    {119, "vtr_mode_valid"},     {120, "vtr_mode_width"},       {121, "vtr_mode_height"},
    {122, "vtr_mode_format"},    {134, "vtr_surface_create"},   {135, "vtr_surface_destroy"},
    {136, "vtr_surface_copy"},   {138, "vtr_surface_lock"},     {139, "vtr_surface_unlock"},
    {150, "vtr_surface_width"},  {151, "vtr_surface_height"},   {200, "vtr_memory_frame"},
    {201, "vtr_memory_press_key"},
};

TEST(Ordinals, EachNamesItsCall) {
  ASSERT_NE(toolkit(), nullptr) << "the binding loaded libvtr.so.1 before main";
  // Only the table function is trusted by name. Each number then has to give the very address that
  // dlsym gives for the symbol, so an ordinal that points at a neighbouring call fails.
  auto ordinal = reinterpret_cast<void* (*)(int32_t)>(dlsym(toolkit(), "vtr_ordinal"));
  ASSERT_NE(ordinal, nullptr);
  for (const Binding& b : kBindings) {
    void* expected = dlsym(toolkit(), b.symbol);
    ASSERT_NE(expected, nullptr) << b.symbol;
    EXPECT_EQ(ordinal(b.ordinal), expected) << "ordinal " << b.ordinal << " " << b.symbol;
  }
  // These probe below the table, the gaps inside it (32 lies between 31 and 33) and the edges of
  // its groups: 152 follows 151, 199 precedes 200 and 202 follows 201.
  for (int32_t unused : {-1, 0, 1, 32, 35, 99, 152, 199, 202, 100000})
    EXPECT_EQ(ordinal(unused), nullptr) << "ordinal " << unused;
}

std::vector<uint32_t> errors;
void KeepError(uint32_t error) { errors.push_back(error); }

TEST(LibvtrBinding, RunsAProgramsFlowOnTheMemoryBackend) {
  // Installed before the first call, so that the check for an empty list further down covers the
  // whole flow.
  SetErrorHandler(KeepError);
  uint32_t console = ConsoleCreate();
  ASSERT_NE(console, 0u);
  uint32_t mode = ConsoleMode(console, 0);
  ASSERT_EQ(ModeValid(mode), 1);
  EXPECT_EQ(ModeWidth(mode), 1280);
  EXPECT_EQ(ModeHeight(mode), 1024);
  EXPECT_EQ(FormatBits(ModeFormat(mode)), 32);
  // Opening with a format takes no size, so the width has to be set before it. The height is left
  // at its default, hence the 64 by 200 surface below.
  EXPECT_EQ(ConsoleOption(console, "default width 64"), 1);
  uint32_t format = FormatCreateDirect(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
  ASSERT_EQ(ConsoleOpenFormat(console, "Corvane example", format, 0), 1);
  uint32_t surface = SurfaceCreate(ConsoleWidth(console), ConsoleHeight(console), format);
  ASSERT_EQ(SurfaceWidth(surface), 64);
  ASSERT_EQ(SurfaceHeight(surface), 200);
  uint32_t* pixels = SurfaceLock(surface);
  ASSERT_NE(pixels, nullptr);
  // Column 5 of row 3, index 197 in rows of 64 pixels. The top byte is set although the format has
  // no mask for it.
  pixels[64 * 3 + 5] = 0xFF123456;
  EXPECT_EQ(SurfaceUnlock(surface), 1);
  EXPECT_EQ(SurfaceCopy(surface, console), 1);
  EXPECT_EQ(ConsoleUpdate(console), 1);

  using Frame = int (*)(uint32_t, const void**, int32_t*, int32_t*, int32_t*, int32_t*);
  auto frame = reinterpret_cast<Frame>(dlsym(toolkit(), "vtr_memory_frame"));
  const void* shown = nullptr;
  int32_t width = 0, height = 0, pitch = 0, bits = 0;
  ASSERT_EQ(frame(console, &shown, &width, &height, &pitch, &bits), 1);
  // The same index 197 in the frame shown. The colour survives the copy and the update, while the
  // unused top byte comes back as zero.
  EXPECT_EQ(static_cast<const uint32_t*>(shown)[64 * 3 + 5], 0x00123456u);

  using Press = int (*)(uint32_t, int32_t);
  auto press = reinterpret_cast<Press>(dlsym(toolkit(), "vtr_memory_press_key"));
  // Zero means that no key waits, so the press below is what changes the answer.
  EXPECT_EQ(ConsoleKey(console), 0);
  ASSERT_EQ(press(console, 'q'), 1);
  EXPECT_NE(ConsoleKey(console), 0);
  EXPECT_EQ(ConsoleClose(console), 1);
  EXPECT_EQ(SurfaceDestroy(surface), 1);
  EXPECT_EQ(FormatDestroy(format), 1);
  EXPECT_EQ(ConsoleDestroy(console), 1);
  EXPECT_TRUE(errors.empty());

  // A failing call reaches the handler with a value ErrorReport takes.
  EXPECT_EQ(SurfaceWidth(surface), 0);
  // The surface was destroyed above, so its old handle gives 0 and exactly one error.
  ASSERT_EQ(errors.size(), 1u);
  ErrorReport(errors[0]);
  // The handler is process-wide state, so it is taken out before other tests run.
  SetErrorHandler(nullptr);
}

TEST(LibvtrBinding, ALibraryWithoutAnOrdinalTableIsNamed) {
  std::string error;
  EXPECT_FALSE(VistrelBind(NO_ORDINALS_TOOLKIT, error));
  EXPECT_NE(error.find("no ordinal table"), std::string::npos) << error;
}

}  // namespace
