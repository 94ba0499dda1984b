// SDL loads the GL stack for each window and unloads it when the window
// goes, and with it the software GL driver of Xvfb; what that driver leaks
// then comes from no module, which tests/lsan.supp cannot name. Holding the
// driver for the whole run keeps such leaks attributed to it, and suppressed.
#include <dlfcn.h>

namespace {

[[maybe_unused]] void* const gl_driver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);

}  // namespace
