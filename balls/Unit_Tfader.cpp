/*
 * Passes the frame to FadeFrame once it has pixels between its border rows.
 */
#include "Unit_Tfader.h"

#include "FadeBands.h"

void Tfader::Fade() {
  if (Pixels == nullptr || Width < 1) return;
  const std::ptrdiff_t width = Width;
  const std::ptrdiff_t size = Size;
  // Two rows of 4 pixels stop here: 8 - 4 <= 4.
  if (size - width <= width) return;
  FadeFrame(Pixels, width, size);
  Work = Pixels[size - width - 1];
}
