/*
 * vtr.h - libvtr, a small pixel toolkit.
 *
 * libvtr gives a program a console: a window or a full screen into which the
 * program copies frames of pixels. A program creates a console, lists its
 * modes, sends it options, opens it (with a pixel format or with one of its
 * modes), draws into a surface, copies the surface into the console and
 * updates the console to show it, polling it for keys.
 *
 *     vtr_console c = vtr_console_create();
 *     vtr_format  f = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
 *     vtr_console_open_format(c, "demo", f, 0);
 *     vtr_surface s = vtr_surface_create(vtr_console_width(c),
 *                                        vtr_console_height(c), f);
 *     while (!vtr_console_key(c)) {
 *         uint32_t* p = vtr_surface_lock(s);   ... draw ...
 *         vtr_surface_unlock(s);
 *         vtr_surface_copy(s, c);
 *         vtr_console_update(c);
 *     }
 *     vtr_console_destroy(c);
 *
 * This header is the manual: every call's contract is written beside it,
 * with the call's ordinal (see "Ordinals" below).
 *
 * General rules
 * - Handles (consoles, formats, modes, surfaces, errors) are opaque 32-bit
 *   values; 0 means none. Every handle is typed and checked: 0, a stale
 *   handle or a handle of another kind is an error, never a crash.
 * - A call that fails creates an error value and passes it to the error
 *   handler (see "Errors and log"), then returns 0, NULL or does nothing.
 * - Sizes are in pixels; texts are zero-terminated 8-bit strings.
 * - Handles never come back: a destroyed handle stays stale for good. Each
 *   of the 65535 slots of a kind is reused at most 4095 times, then
 *   retired; when every slot is taken or retired, creating one more is an
 *   error ("too many surfaces alive").
 * - libvtr is not thread-safe: call it from one thread, the thread of the
 *   program's windows. It takes the thread of its first call as that
 *   thread; a call from any other is refused: it returns its failure value
 *   and prints "called from a second thread" on stderr, without calling
 *   the handler, making an error value or writing the log.
 * - No exception leaves a call: one raised inside (out of memory, say)
 *   becomes an error of that call, which returns its failure value.
 * - Environment: VTR_DISPLAY picks the backend of new consoles ("sdl2", the
 *   default: real windows and full screens; "memory": headless, for tests).
 *   VTR_LOG=path turns logging on from the first call, into that file; it
 *   is ignored in a setuid or setgid program. Messages and the log show
 *   these texts quoted and escaped, as they show option texts.
 */
#ifndef VTR_H
#define VTR_H

#include <stdint.h>

/* On Windows the calls are vtr.dll's exports, and a program's imports:
 * the library's own build defines VTR_BUILDING_LIBRARY. */
#if defined(_WIN32) && defined(VTR_BUILDING_LIBRARY)
#  define VTR_API __declspec(dllexport)
#elif defined(_WIN32)
#  define VTR_API __declspec(dllimport)
#else
#  define VTR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t vtr_console;
typedef uint32_t vtr_format;
typedef uint32_t vtr_mode;
typedef uint32_t vtr_surface;
typedef uint32_t vtr_error;

/* ---------------------------------------------------------------------------
 * Errors and log
 *
 * A failing call creates an error value holding one clear message (which
 * call, which argument, why) and calls the handler with it, inside the
 * failing call; when the handler returns, the call returns its failure
 * value. With no handler installed the message is printed to stderr, and
 * so is an error raised by a call that the handler itself makes (it is not
 * passed to the handler again, which could go on without end).
 *
 * Calls made every frame (vtr_surface_lock, _unlock, _width, _height,
 * _copy, vtr_console_update, _key, _read, _width, _height and
 * vtr_handle_events: those marked 1 in VTR_CALLS) report a given message
 * once: the same message from the same call is not passed to the handler
 * again until a console is opened successfully. Every occurrence still
 * goes to the log.
 *
 * A handler that throws a C++ exception does not unwind through libvtr:
 * the exception is caught where the handler was called, noted on stderr
 * and in the log, and the failing call returns its failure value; later
 * errors reach the handler as before.
 *
 * Error values stay valid for the last 256 errors; older ones are stale.
 * They never wrap: after 2^28 - 1 errors every later error gets the last
 * value, 0x5FFFFFFF, which then names the newest message.
 *
 * Log: while logging is on, each call writes one line as it returns (its
 * name as the ordinal table gives it, its arguments and its result), so an
 * error's line comes before the line of the call that raised it; lines are
 * flushed at once:
 *     ConsoleOption(0x10000001, "default width 320") = 1
 *     error: ConsoleOption: "default width abc": value is not a whole number
 * The log is only ever a regular file on a file system that keeps files
 * (not /proc or /sys), with no other name (no hard link), never reached
 * through a symbolic link (on Windows: through no reparse point, a
 * junction neither); it is emptied the first time the process opens it.
 * A log that cannot be opened, or a write to it that fails (logging then
 * stops), is an error of the call that found it out, raised once.
 * ------------------------------------------------------------------------- */

/* The handler: a plain function that gets the error value. */
typedef void (*vtr_error_handler)(vtr_error error);

/* 89  Shows the error's message to the user: on stderr and in the log
 *     always, and in a modal message box when a console's backend has a
 *     display. A stale or 0 value is reported as such (not a new error). */
VTR_API void vtr_error_report(vtr_error error);

/* 90  Copies the error's message into buffer (at most size bytes, always
 *     zero-terminated when size > 0); returns the message's full length,
 *     0 for a stale or 0 value (not an error). */
VTR_API int32_t vtr_error_text(vtr_error error, char* buffer, int32_t size);

/* 93  Installs the error handler; NULL goes back to printing on stderr. */
VTR_API void vtr_set_error_handler(vtr_error_handler handler);

/* ---------------------------------------------------------------------------
 * Formats
 *
 * Direct-colour formats: bits per pixel and one mask per channel. Pixels of
 * 8 bits take 1 byte, 15 and 16 bits 2 bytes, 24 bits 3 bytes (little
 * endian, no padding) and 32 bits 4 bytes.
 * ------------------------------------------------------------------------- */

/* 96  Creates a format of 8, 15, 16, 24 or 32 bits with the given masks;
 *     returns it, or 0 and reports an error when bits is none of those or a
 *     mask is not one contiguous run of bits, lies beyond the pixel's bits
 *     or overlaps another; red, green and blue must be non-zero, alpha may
 *     be 0 (no alpha). */
VTR_API vtr_format vtr_format_create_direct(int32_t bits, uint32_t red,
                                            uint32_t green, uint32_t blue,
                                            uint32_t alpha);

/* 97  Destroys a format the program created; returns 1, or 0 and reports an
 *     error for a bad handle or a mode's format (the console owns those).
 *     Surfaces made in it keep working. */
VTR_API int32_t vtr_format_destroy(vtr_format format);

/* 102 Returns the format's bits per pixel, or 0 and reports an error. */
VTR_API int32_t vtr_format_bits(vtr_format format);

/* ---------------------------------------------------------------------------
 * Modes
 *
 * A console lists its modes when it is created: the display's own modes
 * (largest first), then the classic window sizes 320x200, 320x240, 640x400,
 * 640x480, 800x600 and 1024x768 at 8, 16 and 32 bits, those that fit the
 * display. Index i gives the same mode handle for the console's life; the
 * modes and their formats die with the console.
 * ------------------------------------------------------------------------- */

/* 34  Returns the console's mode at index (from 0); 0 past the last mode,
 *     which is not an error. A bad console or a negative index reports an
 *     error and returns 0. */
VTR_API vtr_mode vtr_console_mode(vtr_console console, int32_t index);

/* 119 Returns 1 for a live mode, 0 otherwise (0 and stale values included);
 *     never reports an error. */
VTR_API int32_t vtr_mode_valid(vtr_mode mode);

/* 120 Returns the mode's width, or 0 and reports an error. */
VTR_API int32_t vtr_mode_width(vtr_mode mode);

/* 121 Returns the mode's height, or 0 and reports an error. */
VTR_API int32_t vtr_mode_height(vtr_mode mode);

/* 122 Returns the mode's format (owned by the console), or 0 and reports an
 *     error. */
VTR_API vtr_format vtr_mode_format(vtr_mode mode);

/* ---------------------------------------------------------------------------
 * Surfaces
 *
 * A surface is a width x height block of pixels in one format, in memory.
 * Rows are packed: pixel (x, y) starts at byte (y * width + x) * bytes per
 * pixel from the address that vtr_surface_lock returns.
 * ------------------------------------------------------------------------- */

/* 134 Creates a surface (pixels all 0); returns it, or 0 and reports an
 *     error when a side is below 1 or above 16384, the format is bad, or the
 *     memory cannot be had. */
VTR_API vtr_surface vtr_surface_create(int32_t width, int32_t height,
                                       vtr_format format);

/* 135 Destroys a surface; returns 1, or 0 and reports an error for a bad
 *     handle or a locked surface (which stays as it is). */
VTR_API int32_t vtr_surface_destroy(vtr_surface surface);

/* 136 Copies the surface's pixels into the console, converted to the
 *     console's format; when the sizes differ, the overlapping area at the
 *     top left. Returns 1, or 0 and reports an error for a bad handle or a
 *     console that is not open. */
VTR_API int32_t vtr_surface_copy(vtr_surface surface, vtr_console console);

/* 138 Locks the surface and returns the address of pixel (0, 0), valid until
 *     the matching unlock; locks nest. NULL and an error for a bad handle. */
VTR_API void* vtr_surface_lock(vtr_surface surface);

/* 139 Ends one lock; returns 1, or 0 and reports an error for a bad handle
 *     or a surface that is not locked. */
VTR_API int32_t vtr_surface_unlock(vtr_surface surface);

/* 150 Returns the surface's width, or 0 and reports an error. */
VTR_API int32_t vtr_surface_width(vtr_surface surface);

/* 151 Returns the surface's height, or 0 and reports an error. */
VTR_API int32_t vtr_surface_height(vtr_surface surface);

/* ---------------------------------------------------------------------------
 * Consoles
 * ------------------------------------------------------------------------- */

/* 30  Creates a closed console on the backend that VTR_DISPLAY names and
 *     lists its modes; options and modes work before it is opened. Returns
 *     it, or 0 and reports an error when the backend is unknown or cannot
 *     start, or the handles for the console or its modes have run out. */
VTR_API vtr_console vtr_console_create(void);

/* 31  Closes the console if it is open and destroys it, with its modes.
 *     Returns 1, or 0 and reports an error for a bad handle. */
VTR_API int32_t vtr_console_destroy(vtr_console console);

/* 33  Sends one option text (see "Options"); returns 1, or 0 and reports an
 *     error for an unknown text or a bad value, keeping the last good one. */
VTR_API int32_t vtr_console_option(vtr_console console, const char* option);

/* 36  Opens the console with a format: its size is the "default width" and
 *     "default height" options, its format the given one, or the standard
 *     format of the "default bits" option when that was sent. flags must be
 *     0. Opening an open console reopens it with the current options.
 *     Returns 1, or 0 and reports an error; a console that failed to open
 *     is closed. */
VTR_API int32_t vtr_console_open_format(vtr_console console, const char* title,
                                        vtr_format format, int32_t flags);

/* 38  Opens the console in one of its modes: the mode's size and format.
 *     Otherwise as vtr_console_open_format. */
VTR_API int32_t vtr_console_open_mode(vtr_console console, const char* title,
                                      vtr_mode mode, int32_t flags);

/* 39  Closes the console (its window or full screen goes away, the display
 *     gets its desktop mode back); it can be opened again. Closing a closed
 *     console does nothing. Returns 1, or 0 and reports an error for a bad
 *     handle. */
VTR_API int32_t vtr_console_close(vtr_console console);

/* 42  Shows the frame last copied into the console and handles the
 *     backend's pending events (key presses, the close box). Returns 1, or
 *     0 and reports an error when the console is not open, or (once) when
 *     it finds its window lost (another program destroyed it, or its
 *     Wayland compositor went away). */
VTR_API int32_t vtr_console_update(vtr_console console);

/* 44  Handles pending events, then returns non-zero when a key press is
 *     waiting to be read (the close box counts as one), 0 otherwise; the
 *     key stays waiting. 0 and an error when the console is not open; an
 *     error too (once) when it finds its window lost (as _update), whose
 *     close request is then waiting. */
VTR_API int32_t vtr_console_key(vtr_console console);

/* 45  Returns the waiting key's code and removes it (see "Keys"); 0 when
 *     none is waiting. 0 and an error when the console is not open; an
 *     error too (once) when it finds its window lost, as _key. */
VTR_API int32_t vtr_console_read(vtr_console console);

/* 60  Returns the open console's width, or 0 and reports an error. */
VTR_API int32_t vtr_console_width(vtr_console console);

/* 61  Returns the open console's height, or 0 and reports an error. */
VTR_API int32_t vtr_console_height(vtr_console console);

/* ---------------------------------------------------------------------------
 * Event source
 *
 * Consoles handle their window's events (key presses, the close box,
 * repaints, the window system's pings) in vtr_console_update, _key and
 * _read. Between those calls (a console left open while the program waits
 * for its user) a program with a message loop of its own lets that loop
 * serve the consoles too: it watches the descriptor of vtr_event_fd and
 * calls vtr_handle_events whenever it is readable. A window system that
 * sees events go unhandled takes the program for hung. On Windows there is
 * no descriptor: the consoles' window messages come on the thread's own
 * message queue, which the program's loop empties; it calls
 * vtr_handle_events after each pass of that loop instead.
 *
 * Between runs. A console is in use while its program updates it or polls
 * its keys; it is left alone once neither has come for four times the gap
 * between its last two updates, at least 0.5 s and at most 4 s (never
 * before its first update since it opened: a console being set up is not
 * left alone). vtr_handle_events, and only it, acts for a console left
 * alone:
 * - Its close box closes it, as vtr_console_close; the next open opens it
 *   again. In use, the close box is a key (VTR_KEY_CLOSE) for the program;
 *   one still unread once the console is left alone closes it then.
 * - A full screen that the user switched away from (another window took
 *   the keyboard focus: the program's own window shown again, say) steps
 *   aside as full screens do when the user switches away: it is minimised
 *   and the display gets its desktop mode back. It stays open with its last
 *   frame, and comes back in its mode when the user switches back to it;
 *   the next open opens it again. In use (the program's other windows taking
 *   the focus during a run, see "On the sdl2 backend") it stays on top.
 * - While such a step waits for the console to be left alone, the event
 *   source becomes readable when it is due, with no event of the window
 *   system: a loop that calls vtr_handle_events whenever the source is
 *   readable needs no timer of its own. On Windows a timer of the thread
 *   (WM_TIMER, no window) wakes the program's loop when it is due, until
 *   vtr_handle_events has run.
 * A console whose window is lost (another program destroyed it, or its
 * Wayland compositor went away) reports that once, as an error of the call
 * that found it (an update, a key poll or vtr_handle_events), and takes it
 * as a close request (VTR_KEY_CLOSE), so that its program ends its run;
 * left alone, it is closed.
 * ------------------------------------------------------------------------- */

/* 46  Returns a descriptor that is readable while the windows of libvtr's
 *     consoles have events waiting, or a step is due (see "Between runs");
 *     libvtr owns it and it stays the same for the library's life (consoles
 *     opened later are watched through it too). Wait on it for reading
 *     only; once handled it stays quiet until something new comes. -1 and
 *     an error when it cannot be made. On Windows: -1 and no error (see
 *     above). */
VTR_API int32_t vtr_event_fd(void);

/* 47  Handles the pending events of every console without waiting: an
 *     uncovered window is repainted with its last frame, the window system
 *     is answered, key presses and the close box are kept as keys, as in
 *     vtr_console_update; what comes for a closed console is dropped; a
 *     console left alone takes the steps of "Between runs". Returns the
 *     number of open consoles; reports an error only for a console whose
 *     window it finds lost (as vtr_console_update). */
VTR_API int32_t vtr_handle_events(void);

/* ---------------------------------------------------------------------------
 * Keys
 *
 * Key codes: the character for keys that type one (lower case letters,
 * digits, space 32, enter 13, escape 27, backspace 8, tab 9); any other key
 * is VTR_KEY_OTHER plus its USB HID usage id; the close box is
 * VTR_KEY_CLOSE.
 * ------------------------------------------------------------------------- */
#define VTR_KEY_OTHER 0x00001000
#define VTR_KEY_CLOSE 0x00010000

/* ---------------------------------------------------------------------------
 * Options
 *
 * vtr_console_option takes these texts. The four value options are the text,
 * one space and a whole number. Options are kept by the console and take
 * effect at the next open, except key buffering, blocking and logging,
 * which take effect at once. Within a group the last option sent wins.
 *
 * text                            value     effect                          default
 * "default output"                          output in a window              *
 * "windowed output"                         output in a window
 * "fullscreen output"                       output on the full screen
 * "default width"                 1..16384  width of a console opened        320
 *                                           with a format
 * "default height"                1..16384  its height                       200
 * "default bits"                  8, 15,    its format: the standard one     the format's
 *                                 16, 24,   of those bits (3-3-2, 5-5-5,     own
 *                                 32        5-6-5, 8-8-8, x-8-8-8)
 * "resizable window"                        the user can resize the window
 * "fixed window"                            the window keeps its size        *
 * "windowed primary direct"                 a window shows the frame 1:1
 *                                           from the window's own surface
 * "windowed primary secondary"              a window shows it placed and     *
 *                                           scaled with whole pixels
 * "fullscreen primary direct"               the same for a full screen
 * "fullscreen primary secondary"                                             *
 * "center window"                           the window opens centred
 * "default window position"                 the window system places it      *
 * "synchronized update"                     update keeps the display's pace: *
 *                                           it waits for the retrace, or for
 *                                           the next tick of its refresh rate
 * "unsynchronized update"                   update does not wait
 * "default nearest"                         in an output area larger than    *
 *                                           the console: 1:1 at the top left
 * "center nearest"                          1:1, centred
 * "default stretch"                         scaled to fill, aspect kept
 * "default cursor"                          cursor shown in a window,        *
 *                                           hidden on a full screen
 * "show cursor"                             cursor shown
 * "hide cursor"                             cursor hidden
 * "frequency"                     1..1000   refresh rate of a full screen:   the display's
 *                                           the nearest the display has      current rate
 * "enable key buffering"                    every key press is kept until    *
 *                                           read
 * "disable key buffering"                   only the last press is kept
 * "enable blocking"                         update waits while the console
 *                                           is minimised, handling events
 * "disable blocking"                        update returns at once           *
 * "enable logging"                          log to VTR_LOG, else "vtr.log"
 *                                           in the working directory; an
 *                                           error when it cannot be opened
 * "disable logging"                         no log                           * (unless
 *                                                                              VTR_LOG)
 *
 * On the sdl2 backend:
 * - A full screen takes the display's smallest mode that holds the console,
 *   at the refresh rate nearest "frequency", and the placement puts the
 *   console in it. A console larger than every mode fails to open (an
 *   error; it stays closed). Close, reopen, destroy and program exit give
 *   the display back the desktop mode it had when the full screen opened
 *   (not the one it had when the program started: the user may have
 *   changed it since), by the time the call returns.
 * - The mode guard: a program that ends any other way (a signal, SIGKILL,
 *   a crash) gets its desktop mode back too. A full screen that changes the
 *   display's mode first starts a small process, vtr-mode-guard (installed
 *   in "libvtr/" beside the library, found from where the library was
 *   loaded), which holds a pipe from the program and puts the right mode
 *   back through XRandR when the program's full screens close or the pipe
 *   closes, then exits. The guards of several programs agree on one
 *   desktop (a record on the root window, the configuration current when
 *   the first of their full screens opened): when the last of them ends,
 *   in any order and however, the desktop comes back; when one of several
 *   ends, the display gets the mode of the newest full screen still up.
 *   A guard runs in a process group of its own (a Ctrl+C meant for the
 *   program does not reach it), serves all of the program's full screens,
 *   is not inherited by a forked child, and exits without a word when the
 *   X server goes. No guard runs when the mode does not change; when none
 *   can start, the full screen opens unguarded, and when the guard is
 *   killed the full screen goes on unguarded: each is a note in the log
 *   and on stderr, once. On Windows the guard is vtr-mode-guard.exe
 *   beside vtr.dll, started with none of the program's handles; it
 *   records each display's mode when the full screen opens, waits on the
 *   program's process, and sets the recorded modes again when the full
 *   screens close (where the system gave back another) or the process
 *   ends first (with CDS_RESET, so that the change is made even where the
 *   system believes it needs none). It serves its own program alone:
 *   there the guards of several programs keep no common record.
 * - A child the program forks shares its display connection: libvtr's
 *   exit-time teardown (closing the open consoles) runs only in the process
 *   that made them, so a child that calls exit() leaves them alone. On
 *   Windows there is no exit-time teardown (nothing of SDL or Direct3D is
 *   torn down while the process ends, where it hung): the system takes the
 *   windows with the process, and the guard gives the mode back.
 * - Each copy into a console goes once into what the display shows (the
 *   window's pixels or a texture); an update only shows it.
 * - The direct path writes the frame 1:1 into the window's own pixels: it
 *   cannot scale ("default stretch" shows the frame 1:1, centred).
 * - The secondary path samples the nearest pixel: the 1:1 placements show
 *   whole pixels, "default stretch" scales by whatever factor fills the
 *   area (2.1875 for 320x200 in 700x500), so its pixels may differ in size
 *   by one display pixel. Where OpenGL draws in software (llvmpipe,
 *   softpipe, swrast) or there is none, it draws in software into the
 *   window's own pixels; on a GPU, SDL's accelerated renderer draws a
 *   texture. On X11, where no GPU can be reached (no DRM render node or
 *   vendor GPU device, such as /dev/nvidia*, that the process may open,
 *   and an X server that lends none: no DRI3, no DRI2 driver, no NVIDIA
 *   GLX), OpenGL can only draw in software and is not asked. Elsewhere a
 *   child process asks it (loading OpenGL into the program would keep it
 *   there), from vtr_console_create on: the first open on this path takes
 *   its answer, waiting for it if it has not come (5 seconds at most from
 *   the start; without an answer, SDL's choice). The answer serves the
 *   process's later consoles; a question still open when the last console
 *   is destroyed is ended. SDL_RENDER_DRIVER, when set, names SDL's
 *   renderer to draw the texture. The log has a "note:" line with the
 *   choice and its reason.
 * - "synchronized update": SDL's accelerated renderer waits for the retrace
 *   itself; the window's own pixels (either path), SDL's software renderer
 *   and a renderer seen not to wait are paced by a clock at the display
 *   mode's refresh rate (60 Hz where unknown), which sleeps, never longer
 *   than one period. "unsynchronized update" never waits.
 * - An opening console goes on top and takes the keyboard focus; for a
 *   second from its first update it takes the focus back at each update
 *   from any of the program's windows that took it (one shown just after
 *   the console, say).
 *   A full screen stays above the program's other windows.
 * - An uncovered window is repainted with the last frame shown when its
 *   events are handled (by an update, a key poll or vtr_handle_events).
 * - A console's size is in the display's logical pixels (a window of
 *   320x200 is 320x200 on the desktop); on a HiDPI display of scale N it
 *   has N times as many device pixels each way. The nearest placements show
 *   each console pixel as N x N device pixels (fewer, at least 1, when the
 *   console would not fit), so that they stay sharp; "default stretch"
 *   scales with nearest sampling, never smoothing. On Windows libvtr
 *   declares the process per-monitor (v2) DPI aware when its first
 *   console starts, unless the program declared its own awareness (in its
 *   manifest, which a program should), so that Windows does not scale the
 *   console's window and blur it.
 * - Consoles run on native Wayland when WAYLAND_DISPLAY names a live
 *   compositor, one that answers a round trip of its protocol within a
 *   second (even beside an X display), else on X11: a socket there that is
 *   no compositor (an X server's, one that never answers) gives X11.
 *   SDL_VIDEODRIVER set by the user decides instead. The log tells which
 *   and why ("note: video on ..."). A compositor does not change modes:
 *   there a full screen is the whole output, and the placement fills it.
 * - On Wayland a program sees nothing of other windows, and a compositor
 *   gives the keyboard focus to a window that asks only through its
 *   activation protocol (xdg-activation), if it has one; one without it
 *   (weston 10) gives the focus and the top to the window it mapped last,
 *   so that a window of the program shown just after the console would
 *   keep the keys and cover a full screen. In the second from its first
 *   update a console without the focus asks for it and, still without it
 *   a quarter of a second later, is mapped again, once: it then has the
 *   focus and is on top, in a window the compositor may place elsewhere.
 *   The compositor's connection is one more of the event source's; a
 *   compositor that goes away is reported once for each open console, as
 *   an error of the call that finds it (an update, a key poll or
 *   vtr_handle_events), and taken as its close request (VTR_KEY_CLOSE);
 *   a console opened after that fails.
 * - Windows have the decorations the window manager or compositor draws.
 *   A compositor that leaves them to its clients (GNOME, weston) gets them
 *   from libdecor's plugin, which libvtr lets SDL use only from SDL 2.28:
 *   SDL 2.26 crashes reopening a window with it. There, under SDL 2.26,
 *   windows have no title bar or close box.
 * - The cursor setting holds for all of the program's consoles at once; a
 *   key held down repeats as presses; the close box leaves the window up
 *   while the console is in use (see "Between runs").
 * ------------------------------------------------------------------------- */

/* ---------------------------------------------------------------------------
 * Ordinals
 *
 * Every call has a fixed ordinal, part of the ABI; vtr_ordinal looks a call
 * up by it, so that a program can bind the toolkit by number.
 *
 * VTR_CALLS is the list of every call, one line each:
 *     X(ordinal, name, function, every_frame)
 * the name as the log and messages give it, the function without its
 * "vtr_" prefix, and 1 for the calls a program makes every frame (see
 * "Errors and log"). A binding in C++ expands it to take each call's type
 * from its declaration, decltype(&vtr_##function), so that a signature it
 * disagrees with does not compile.
 * ------------------------------------------------------------------------- */
#define VTR_CALLS(X)                                            \
  X(30, ConsoleCreate, console_create, 0)                       \
  X(31, ConsoleDestroy, console_destroy, 0)                     \
  X(33, ConsoleOption, console_option, 0)                       \
  X(34, ConsoleMode, console_mode, 0)                           \
  X(36, ConsoleOpenFormat, console_open_format, 0)              \
  X(38, ConsoleOpenMode, console_open_mode, 0)                  \
  X(39, ConsoleClose, console_close, 0)                         \
  X(42, ConsoleUpdate, console_update, 1)                       \
  X(44, ConsoleKey, console_key, 1)                             \
  X(45, ConsoleRead, console_read, 1)                           \
  X(46, EventFd, event_fd, 0)                                   \
  X(47, HandleEvents, handle_events, 1)                         \
  X(60, ConsoleWidth, console_width, 1)                         \
  X(61, ConsoleHeight, console_height, 1)                       \
  X(89, ErrorReport, error_report, 0)                           \
  X(90, ErrorText, error_text, 0)                               \
  X(93, SetErrorHandler, set_error_handler, 0)                  \
  X(96, FormatCreateDirect, format_create_direct, 0)            \
  X(97, FormatDestroy, format_destroy, 0)                       \
  X(102, FormatBits, format_bits, 0)                            \
  X(119, ModeValid, mode_valid, 0)                              \
  X(120, ModeWidth, mode_width, 0)                              \
  X(121, ModeHeight, mode_height, 0)                            \
  X(122, ModeFormat, mode_format, 0)                            \
  X(134, SurfaceCreate, surface_create, 0)                      \
  X(135, SurfaceDestroy, surface_destroy, 0)                    \
  X(136, SurfaceCopy, surface_copy, 1)                          \
  X(138, SurfaceLock, surface_lock, 1)                          \
  X(139, SurfaceUnlock, surface_unlock, 1)                      \
  X(150, SurfaceWidth, surface_width, 1)                        \
  X(151, SurfaceHeight, surface_height, 1)                      \
  X(200, vtr_memory_frame, memory_frame, 0)                     \
  X(201, vtr_memory_press_key, memory_press_key, 0)

/* Returns the call with that ordinal (cast it to the call's type), or NULL
 * for a number that names none (not an error). vtr_ordinal is the table,
 * not a call of it: vtr.dll exports it by name and at an ordinal of its
 * own below the calls', VTR_ORDINAL_ORDINAL. */
#define VTR_ORDINAL_ORDINAL 1
VTR_API void* vtr_ordinal(int32_t ordinal);

/* ---------------------------------------------------------------------------
 * Memory backend test calls
 *
 * For consoles on the "memory" backend (VTR_DISPLAY=memory), which needs no
 * display. Its display modes are 1280x1024 at 32 bits, or those that
 * VTR_MEMORY_MODES lists ("WxHxB,WxHxB,...", "none" for none).
 * ------------------------------------------------------------------------- */

/* 200 Gives the console's frame, in its format, once vtr_console_update has
 *     shown it (the backend shows the console's own frame without copying
 *     it, so a later copy shows in it too), valid until close or destroy;
 *     returns 1, or 0 when there is none (not a memory console, not open,
 *     nothing shown since the open), which is not an error. */
VTR_API int32_t vtr_memory_frame(vtr_console console, const void** pixels,
                                 int32_t* width, int32_t* height, int32_t* pitch,
                                 int32_t* bits);

/* 201 Acts as if key had been pressed in the console; returns 1, or 0 when
 *     the console is not an open memory console (not an error). */
VTR_API int32_t vtr_memory_press_key(vtr_console console, int32_t key);

#ifdef __cplusplus
}
#endif

#endif /* VTR_H */
