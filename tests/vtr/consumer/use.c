/* A C program that uses an installed libvtr: it opens a console on the
 * memory backend and checks its size. Exits 0 when libvtr works. */
#include <vtr.h>

int main(void) {
  vtr_console c = vtr_console_create();
  vtr_format f = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  int ok = c && vtr_console_open_format(c, "installed", f, 0) && vtr_console_width(c) == 320;
  vtr_console_destroy(c);
  return ok ? 0 : 1;
}
