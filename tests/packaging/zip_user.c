/* A C program of a user of the Windows download: built with mingw against
 * the zip's vtr.h and import library, run beside the zip's vtr.dll on the
 * memory backend. It lists the console's modes, opens a 320x200 console in
 * the program's own format, copies a patterned frame into it and reads the
 * frame shown back. Correct output: one "mode" line per mode, then
 * "frame 320x200x32: every pixel as copied", and exit status 0; anything
 * else says what differed, with status 1. */
#include <stdint.h>
#include <stdio.h>
#include <vtr.h>

static uint32_t pattern(int32_t x, int32_t y) {
  return ((uint32_t)(x * 5) << 16 | (uint32_t)(y * 3) << 8 | (uint32_t)(x ^ y)) & 0xFFFFFFu;
}

static void on_error(vtr_error error) {
  char text[512];
  vtr_error_text(error, text, (int32_t)sizeof text);
  printf("error: %s\n", text);
}

/* The first pixel of the frame shown that differs from the pattern, told;
 * 1 when there is none. */
static int frame_as_copied(vtr_console console) {
  const void* pixels = NULL;
  int32_t width = 0, height = 0, pitch = 0, bits = 0;
  if (!vtr_memory_frame(console, &pixels, &width, &height, &pitch, &bits)) {
    printf("no frame shown\n");
    return 0;
  }
  if (width != 320 || height != 200 || bits != 32) {
    printf("frame %dx%dx%d, not 320x200x32\n", (int)width, (int)height, (int)bits);
    return 0;
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = (const uint32_t*)((const char*)pixels + (size_t)y * (size_t)pitch);
    for (int32_t x = 0; x < width; ++x) {
      if ((row[x] & 0xFFFFFFu) != pattern(x, y)) {
        printf("pixel (%d, %d) is 0x%06x, not 0x%06x\n", (int)x, (int)y,
               (unsigned)(row[x] & 0xFFFFFFu), (unsigned)pattern(x, y));
        return 0;
      }
    }
  }
  printf("frame %dx%dx%d: every pixel as copied\n", (int)width, (int)height, (int)bits);
  return 1;
}

int main(void) {
  vtr_set_error_handler(on_error);
  vtr_console console = vtr_console_create();
  vtr_format format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  for (int32_t i = 0; vtr_mode_valid(vtr_console_mode(console, i)); ++i) {
    vtr_mode mode = vtr_console_mode(console, i);
    printf("mode %d: %dx%dx%d\n", (int)i, (int)vtr_mode_width(mode), (int)vtr_mode_height(mode),
           (int)vtr_format_bits(vtr_mode_format(mode)));
  }
  int ok = vtr_console_open_format(console, "zip user", format, 0) != 0;
  vtr_surface surface = ok ? vtr_surface_create(320, 200, format) : 0;
  uint32_t* pixels = surface ? (uint32_t*)vtr_surface_lock(surface) : NULL;
  ok = pixels != NULL;
  if (ok) {
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 320; ++x) pixels[y * 320 + x] = pattern(x, y);
    ok = vtr_surface_unlock(surface) && vtr_surface_copy(surface, console) &&
         vtr_console_update(console) && frame_as_copied(console);
  }
  if (surface) vtr_surface_destroy(surface);
  vtr_format_destroy(format);
  vtr_console_destroy(console);
  return ok ? 0 : 1;
}
