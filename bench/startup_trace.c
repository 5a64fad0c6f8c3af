/* Where the desktop program's start-up time goes, seen from inside without changing it: a library
 * loaded with LD_PRELOAD that stands between the program and GTK, WebKit and Brotli, notes the
 * wall-clock time of each step of the start, and puts a small script into the page that reports
 * the page's own timings back through a message handler of its own.
 *
 *   STARTUP_TRACE_FILE=/tmp/trace.log LD_PRELOAD=build/release/bench/libstartup_trace.so tarnwick
 *
 * Every line of the file is "<ms since the epoch, CLOCK_REALTIME> <pid> <event> <detail>"; the
 * page's timings are in the same clock (performance.timeOrigin + performance.now()). The
 * processes the program starts inherit LD_PRELOAD, so a WebKit helper that can load the library
 * notes its own start as well. bench/startup_breakdown.py runs the program with it and turns the
 * lines into a table. It works for bare_window too (same calls, another scheme).
 *
 * What it notes: gtk_init_check, g_application_run, the web context, every request of the page's
 * scheme (path, bytes, time in the program's handler and in Brotli), the load events, the page's
 * calls into the shell and their answers, every draw of the view until the window shows content
 * (read back from the X server, as a screenshot would be) and the CPU time of each process then;
 * in the page, its events, the first React commit in #root, the frames of the first 3 s, the
 * update check's request, local storage calls, performance marks, and how many of the style
 * sheets' rules match an element of the first page.
 *
 * STARTUP_TRACE_REPLACE and STARTUP_TRACE_ASSETS serve a changed page instead of the program's
 * own (see serve_replacement). Nothing else changes what the program does, but the page script
 * and the notes cost a little time of their own: the figures from a traced run are for telling
 * the phases apart, and the start-up figure itself comes from startup.sh --compare, which runs
 * the programs without it.
 */
#define _GNU_SOURCE
#include <brotli/decode.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

static int trace_fd = -1;

static double now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static double monotonic_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static void note_at(double at, const char* event, const char* format, ...) {
  if (trace_fd < 0) return;
  char line[4096];
  int used = snprintf(line, sizeof line, "%.3f %d %s ", at, (int)getpid(), event);
  if (used < 0 || (size_t)used >= sizeof line) return;
  va_list args;
  va_start(args, format);
  int more = vsnprintf(line + used, sizeof line - (size_t)used - 1, format, args);
  va_end(args);
  if (more < 0) return;
  used += more < (int)(sizeof line - (size_t)used - 1) ? more : (int)(sizeof line - (size_t)used - 2);
  line[used++] = '\n';
  /* One write per line to a file opened for appending: lines of several processes do not mix. */
  if (write(trace_fd, line, (size_t)used) < 0) return;
}

#define note(...) note_at(now_ms(), __VA_ARGS__)

static void* next_symbol(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (!symbol) {
    fprintf(stderr, "startup_trace: %s not found\n", name);
    abort();
  }
  return symbol;
}

/* The fields of /proc/<pid>/stat after the command name (field 3 onwards) into `text`; NULL when
 * the process has gone. */
static const char* stat_fields(const char* pid, char* text, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%s/stat", pid);
  FILE* file = fopen(path, "r");
  if (!file) return NULL;
  size_t length = fread(text, 1, size - 1, file);
  fclose(file);
  text[length] = '\0';
  const char* close = strrchr(text, ')');
  return close ? close + 2 : NULL;
}

/* When a process was started (exec), in the clock of the notes: /proc/<pid>/stat counts clock
 * ticks since boot (10 ms steps). */
static double process_start_ms(const char* pid) {
  char text[1024];
  const char* fields = stat_fields(pid, text, sizeof text);
  unsigned long long ticks = 0;
  /* Field 22, starttime. */
  if (!fields ||
      sscanf(fields, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &ticks) != 1) {
    return 0;
  }
  struct timespec boot;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double since_boot_ms = (double)boot.tv_sec * 1e3 + (double)boot.tv_nsec / 1e6;
  return now_ms() - (since_boot_ms - (double)ticks * 1e3 / (double)sysconf(_SC_CLK_TCK));
}

/* CPU time (user and system, every thread) a process has spent, ms; clock ticks of 10 ms. */
static double process_cpu_ms(const char* pid) {
  char text[1024];
  const char* fields = stat_fields(pid, text, sizeof text);
  unsigned long long user = 0, system = 0;
  /* Fields 14 and 15, utime and stime. */
  if (!fields || sscanf(fields, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) return 0;
  return (double)(user + system) * 1e3 / (double)sysconf(_SC_CLK_TCK);
}

static void read_comm(const char* pid, char* name, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%s/comm", pid);
  name[0] = '\0';
  FILE* file = fopen(path, "r");
  if (!file) return;
  if (fgets(name, (int)size, file)) name[strcspn(name, "\n")] = '\0';
  fclose(file);
}

/* Every process below `pid` (the WebKit helpers and the sandbox's bwrap between them), with when
 * it started or, with `cpu`, the CPU time it has spent so far. */
static void note_processes(const char* pid, int depth, gboolean cpu) {
  if (depth > 6) return;
  char path[96];
  snprintf(path, sizeof path, "/proc/%s/task", pid);
  GDir* tasks = g_dir_open(path, 0, NULL);
  if (!tasks) return;
  const char* task;
  while ((task = g_dir_read_name(tasks))) {
    char children_path[128];
    snprintf(children_path, sizeof children_path, "/proc/%s/task/%s/children", pid, task);
    gchar* children = NULL;
    if (!g_file_get_contents(children_path, &children, NULL, NULL)) continue;
    gchar** list = g_strsplit(g_strstrip(children), " ", -1);
    for (gchar** child = list; *child; ++child) {
      if (!**child) continue;
      char name[64];
      read_comm(*child, name, sizeof name);
      if (cpu) note("cpu", "pid=%s name=%s ms=%.0f", *child, name, process_cpu_ms(*child));
      else note("child", "pid=%s name=%s started=%.3f", *child, name, process_start_ms(*child));
      note_processes(*child, depth + 1, cpu);
    }
    g_strfreev(list);
    g_free(children);
  }
  g_dir_close(tasks);
}

__attribute__((constructor)) static void open_trace(void) {
  const char* file = getenv("STARTUP_TRACE_FILE");
  if (!file || !*file) return;
  trace_fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  char name[64];
  read_comm("self", name, sizeof name);
  note("process", "name=%s exec=%.3f monotonic=%.3f", name, process_start_ms("self"), monotonic_ms());
}

/* --- the shell's own start ------------------------------------------------------------------ */

gboolean gtk_init_check(int* argc, char*** argv) {
  static gboolean (*real)(int*, char***);
  if (!real) real = next_symbol("gtk_init_check");
  note("gtk-init", "begin");
  const gboolean done = real(argc, argv);
  note("gtk-init", "end");
  return done;
}

int g_application_run(GApplication* application, int argc, char** argv) {
  static int (*real)(GApplication*, int, char**);
  if (!real) real = next_symbol("g_application_run");
  note("application-run", "begin");
  return real(application, argc, argv);
}

GdkPixbufLoader* gdk_pixbuf_loader_new_with_type(const char* type, GError** error) {
  static GdkPixbufLoader* (*real)(const char*, GError**);
  if (!real) real = next_symbol("gdk_pixbuf_loader_new_with_type");
  note("icon", "decode begin");
  return real(type, error);
}

void gtk_window_set_icon(GtkWindow* window, GdkPixbuf* icon) {
  static void (*real)(GtkWindow*, GdkPixbuf*);
  if (!real) real = next_symbol("gtk_window_set_icon");
  note("icon", "set");
  real(window, icon);
}

/* --- the web process ------------------------------------------------------------------------- */

static void on_initialize_web_extensions(WebKitWebContext* context, gpointer unused) {
  (void)context;
  (void)unused;
  note("web-process", "launch requested");
}

WebKitWebContext* webkit_web_context_new_with_website_data_manager(WebKitWebsiteDataManager* manager) {
  static WebKitWebContext* (*real)(WebKitWebsiteDataManager*);
  if (!real) real = next_symbol("webkit_web_context_new_with_website_data_manager");
  note("web-context", "new begin");
  WebKitWebContext* context = real(manager);
  note("web-context", "new end");
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialize_web_extensions),
                   NULL);
  return context;
}

/* --- asset serving --------------------------------------------------------------------------- */

struct scheme_handler {
  WebKitURISchemeRequestCallback callback;
  gpointer data;
};

static __thread int serving, finishing;
static __thread double brotli_ms;
static __thread gint64 served_bytes;
static int requests;

BrotliDecoderResult BrotliDecoderDecompress(size_t encoded_size, const uint8_t encoded[BROTLI_ARRAY_PARAM(encoded_size)],
                                            size_t* decoded_size,
                                            uint8_t decoded[BROTLI_ARRAY_PARAM(*decoded_size)]) {
  static BrotliDecoderResult (*real)(size_t, const uint8_t*, size_t*, uint8_t*);
  if (!real) real = next_symbol("BrotliDecoderDecompress");
  const double begin = monotonic_ms();
  const BrotliDecoderResult result = real(encoded_size, encoded, decoded_size, decoded);
  if (serving) brotli_ms += monotonic_ms() - begin;
  return result;
}

WebKitURISchemeResponse* webkit_uri_scheme_response_new(GInputStream* stream, gint64 length) {
  static WebKitURISchemeResponse* (*real)(GInputStream*, gint64);
  if (!real) real = next_symbol("webkit_uri_scheme_response_new");
  if (serving && !finishing) served_bytes += length;
  return real(stream, length);
}

void webkit_uri_scheme_request_finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
                                      const gchar* type) {
  static void (*real)(WebKitURISchemeRequest*, GInputStream*, gint64, const gchar*);
  if (!real) real = next_symbol("webkit_uri_scheme_request_finish");
  if (serving) served_bytes += length;
  finishing = 1;  // WebKit makes a response of its own from these, which is not counted again
  real(request, stream, length, type);
  finishing = 0;
}

/* STARTUP_TRACE_REPLACE="/assets/a.css=/tmp/a.css;/other=/file" serves those paths from those
 * files instead of the program's own assets, and STARTUP_TRACE_ASSETS=<folder> every path from
 * that folder: ways of trying a changed page without building the program again. */
static gboolean serve_replacement(WebKitURISchemeRequest* request, const char* path) {
  const char* replacements = getenv("STARTUP_TRACE_REPLACE");
  const char* folder = getenv("STARTUP_TRACE_ASSETS");
  if (!path || ((!replacements || !*replacements) && (!folder || !*folder))) return FALSE;
  gchar* from_folder = NULL;
  if (folder && *folder) {
    /* STARTUP_TRACE_ASSETS=<folder>: every path from that folder (a page built elsewhere). */
    from_folder = g_strdup_printf("%s=%s%s", path, folder, strcmp(path, "/") == 0 ? "/index.html" : path);
    replacements = from_folder;
  }
  gboolean served = FALSE;
  gchar** pairs = g_strsplit(replacements, ";", -1);
  for (gchar** pair = pairs; *pair && !served; ++pair) {
    gchar** halves = g_strsplit(*pair, "=", 2);
    if (halves[0] && halves[1] && strcmp(halves[0], path) == 0) {
      gchar* contents = NULL;
      gsize length = 0;
      GError* error = NULL;
      if (!g_file_get_contents(halves[1], &contents, &length, &error)) {
        note("replace", "%s: %s", halves[1], error->message);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
      } else {
        const char* type = g_str_has_suffix(path, ".css")  ? "text/css"
                           : g_str_has_suffix(path, ".js") ? "text/javascript"
                                                           : "text/html";
        GInputStream* stream = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
        webkit_uri_scheme_request_finish(request, stream, (gint64)length, type);
        g_object_unref(stream);
        note("replace", "%s from %s", path, halves[1]);
      }
      served = TRUE;
    }
    g_strfreev(halves);
  }
  g_strfreev(pairs);
  g_free(from_folder);
  return served;
}

static void serve_traced(WebKitURISchemeRequest* request, gpointer handler_pointer) {
  const struct scheme_handler* handler = handler_pointer;
  const char* path = webkit_uri_scheme_request_get_path(request);
  const double at = now_ms();
  const double begin = monotonic_ms();
  serving = 1;
  brotli_ms = 0;
  served_bytes = 0;
  if (!serve_replacement(request, path)) handler->callback(request, handler->data);
  serving = 0;
  note_at(at, "request", "n=%d path=%s bytes=%lld serve_ms=%.3f brotli_ms=%.3f", ++requests, path ? path : "",
          (long long)served_bytes, monotonic_ms() - begin, brotli_ms);
}

void webkit_web_context_register_uri_scheme(WebKitWebContext* context, const gchar* scheme,
                                            WebKitURISchemeRequestCallback callback, gpointer data,
                                            GDestroyNotify destroy) {
  static void (*real)(WebKitWebContext*, const gchar*, WebKitURISchemeRequestCallback, gpointer, GDestroyNotify);
  if (!real) real = next_symbol("webkit_web_context_register_uri_scheme");
  struct scheme_handler* handler = g_new(struct scheme_handler, 1);  // lives as long as the context
  handler->callback = callback;
  handler->data = data;
  (void)destroy;  // the program's own data outlives the context either way
  note("scheme", "registered %s", scheme);
  real(context, scheme, serve_traced, handler, NULL);
}

/* --- the page's calls into the shell --------------------------------------------------------- */

static gboolean on_call_emitted(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer unused) {
  (void)hint;
  (void)unused;
  if (count < 2) return TRUE;
  JSCValue* value = g_value_get_object(&values[1]);
  if (value && jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    note("call", "%.80s", text);
    g_free(text);
  } else {
    note("call", "(a piece of a long string)");
  }
  return TRUE;  // stay connected
}

void webkit_script_message_reply_return_value(WebKitScriptMessageReply* reply, JSCValue* value) {
  static void (*real)(WebKitScriptMessageReply*, JSCValue*);
  if (!real) real = next_symbol("webkit_script_message_reply_return_value");
  gchar* text = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : NULL;
  note("answer", "%.80s", text ? text : "");
  g_free(text);
  real(reply, value);
}

void webkit_script_message_reply_return_error_message(WebKitScriptMessageReply* reply, const char* message) {
  static void (*real)(WebKitScriptMessageReply*, const char*);
  if (!real) real = next_symbol("webkit_script_message_reply_return_error_message");
  note("answer", "error %.80s", message ? message : "");
  real(reply, message);
}

/* --- the page -------------------------------------------------------------------------------- */

/* Runs in the page before its own scripts. It notes the page's events in the page's clock and,
 * 4 s after the load event, sends them with the resource and paint timings in one message. */
static const char page_script[] =
    "(() => {\n"
    "  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.startupTrace;\n"
    "  if (!handler) return;\n"
    "  const marks = [];\n"
    "  const mark = (name, detail = '') => marks.push([performance.now(), name, String(detail)]);\n"
    "  mark('document start', location.href);\n"
    "  addEventListener('load', () => mark('window load'));\n"
    "  // The load event of an element does not reach the window; the document sees it while capturing.\n"
    "  document.addEventListener('load', (event) => {\n"
    "    const target = event.target;\n"
    "    if (target && target.tagName) mark('load event', target.tagName.toLowerCase() + ' ' +\n"
    "      (target.rel || target.type || '') + ' ' + (target.src || target.href || ''));\n"
    "  }, true);\n"
    "  // Every frame of the first 3 s: a long gap is a long piece of work on the page's thread.\n"
    "  const frames = [];\n"
    "  const frame = (at) => { frames.push(at); if (at < 3000) requestAnimationFrame(frame); };\n"
    "  requestAnimationFrame(frame);\n"
    "  document.addEventListener('DOMContentLoaded', () => mark('DOMContentLoaded'));\n"
    "  let commits = 0, lastChange = 0;\n"
    "  new MutationObserver(() => {\n"
    "    const root = document.getElementById('root');\n"
    "    if (!root || !root.firstChild) return;\n"
    "    lastChange = performance.now();\n"
    "    if (commits++ > 0) return;\n"
    "    mark('first commit in #root', root.querySelectorAll('*').length + ' elements');\n"
    "    requestAnimationFrame(() => { mark('first frame after the first commit');\n"
    "      requestAnimationFrame(() => mark('second frame after the first commit')); });\n"
    "  }).observe(document, { childList: true, subtree: true, characterData: true, attributes: true });\n"
    "  new PerformanceObserver((list) => list.getEntries().forEach((entry) => mark('paint ' + entry.name)))\n"
    "    .observe({ type: 'paint', buffered: true });\n"
    "  // The update check's request, and the settings read from local storage (the first access\n"
    "  // opens the storage through the network process).\n"
    "  const realFetch = window.fetch;\n"
    "  window.fetch = function (input, init) {\n"
    "    const url = String((input && input.url) || input);\n"
    "    mark('fetch begin', url);\n"
    "    return realFetch.call(this, input, init).then((response) => { mark('fetch end', response.status + ' ' + url);\n"
    "      return response; }, (error) => { mark('fetch failed', String(error).slice(0, 100)); throw error; });\n"
    "  };\n"
    "  const storage = { calls: 0, ms: 0, first: null };\n"
    "  for (const name of ['getItem', 'setItem', 'removeItem']) {\n"
    "    const real = Storage.prototype[name];\n"
    "    Storage.prototype[name] = function (...args) {\n"
    "      const begin = performance.now();\n"
    "      try { return real.apply(this, args); } finally {\n"
    "        const took = performance.now() - begin;\n"
    "        storage.calls += 1;\n"
    "        storage.ms += took;\n"
    "        if (storage.first === null) storage.first = [begin, took];\n"
    "      }\n"
    "    };\n"
    "  }\n"
    "  document.fonts.ready.then(() => mark('fonts ready', document.fonts.size + ' font faces'));\n"
    "  addEventListener('load', () => setTimeout(() => {\n"
    "    marks.push([lastChange, 'DOM last changed', commits + ' mutation batches']);\n"
    "    const root = document.getElementById('root');\n"
    "    const resources = performance.getEntriesByType('resource').map((entry) => ({ name: entry.name,\n"
    "      type: entry.initiatorType, start: entry.startTime, fetchStart: entry.fetchStart,\n"
    "      responseStart: entry.responseStart, end: entry.responseEnd, size: entry.decodedBodySize }));\n"
    "    // How much of each style sheet the first page uses: a rule counts when its selector, with\n"
    "    // pseudo-classes and pseudo-elements left out, matches an element now in the document.\n"
    "    const sheets = [...document.styleSheets].map((sheet) => {\n"
    "      const tally = { href: sheet.href || 'inline', rules: 0, used: 0, bytes: 0, usedBytes: 0, usedText: '' };\n"
    "      const matches = (selector) => { try { return document.querySelector(selector) !== null; } catch { return false; } };\n"
    "      const plain = (selector) => selector.replace(/::?[\\w-]+(\\((?:[^()]|\\([^()]*\\))*\\))?/g,\n"
    "        (piece) => /^:(is|where|not|has|root)\\b/.test(piece) ? piece : '');\n"
    "      // The text of the rules used, inside the @media, @supports and @layer blocks they were in;\n"
    "      // rules without a selector (@font-face, @keyframes) are kept whole.\n"
    "      const visit = (rules) => { let text = ''; for (const rule of rules) {\n"
    "        if (!rule.selectorText) {\n"
    "          if (rule.cssRules && !(rule instanceof CSSKeyframesRule)) {\n"
    "            const inner = visit(rule.cssRules);\n"
    "            if (inner) text += rule.cssText.slice(0, rule.cssText.indexOf('{')) + '{' + inner + '}';\n"
    "          } else text += rule.cssText;\n"
    "          continue;\n"
    "        }\n"
    "        const size = rule.cssText.length;\n"
    "        tally.rules += 1; tally.bytes += size;\n"
    "        if (rule.selectorText.split(',').some((one) => matches(one) || matches(plain(one) || '*'))) {\n"
    "          tally.used += 1; tally.usedBytes += size; text += rule.cssText;\n"
    "        }\n"
    "      } return text; };\n"
    "      try { const text = visit(sheet.cssRules); if (sheet.href) tally.usedText = text; } catch { tally.unreadable = true; }\n"
    "      return tally;\n"
    "    });\n"
    "    handler.postMessage(JSON.stringify({ timeOrigin: performance.timeOrigin, marks, resources, sheets,\n"
    "      navigation: performance.getEntriesByType('navigation').map((entry) => entry.toJSON())[0] || null,\n"
    "      frames, storage, mutations: commits,\n"
    "      userMarks: performance.getEntriesByType('mark').map((entry) => [entry.startTime, entry.name]),\n"
    "      elements: root ? root.querySelectorAll('*').length : 0,\n"
    "      scripts: document.scripts.length, styleSheets: document.styleSheets.length,\n"
    "      heap: (performance.memory && performance.memory.usedJSHeapSize) || null }));\n"
    "  }, 4000));\n"
    "})();\n";

static int draws;
static gboolean painted;

/* What the window shows after a draw of the view, read back from the X server as a screenshot
 * would: the spread of its grey levels (0 for one flat colour), as bench/startup.sh judges it. */
static gboolean look_at_window(gpointer widget_pointer) {
  GtkWidget* widget = widget_pointer;
  GdkWindow* window = gtk_widget_get_window(widget);
  const double at = now_ms();
  GdkPixbuf* shot = window ? gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                         gdk_window_get_height(window))
                           : NULL;
  if (!shot) return G_SOURCE_REMOVE;
  const int width = gdk_pixbuf_get_width(shot), height = gdk_pixbuf_get_height(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
  const guchar* pixels = gdk_pixbuf_read_pixels(shot);
  double sum = 0, squares = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* pixel = pixels + y * stride + x * channels;
      const double grey = (0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2]) / 255.0;
      sum += grey;
      squares += grey * grey;
    }
  }
  const double count = (double)width * height, mean = sum / count;
  const double spread = sqrt(fmax(0, squares / count - mean * mean));
  g_object_unref(shot);
  note_at(at, "frame", "spread=%.4f mean=%.4f", spread, mean);
  if (spread > 0.01 && !painted) {
    painted = TRUE;
    note_at(at, "painted", "first frame with content");
    char name[64];
    read_comm("self", name, sizeof name);
    note("cpu", "pid=%d name=%s ms=%.0f", (int)getpid(), name, process_cpu_ms("self"));
    note_processes("self", 0, TRUE);
  }
  return G_SOURCE_REMOVE;
}

static gboolean on_draw(GtkWidget* widget, cairo_t* cairo, gpointer unused) {
  (void)cairo;
  (void)unused;
  ++draws;
  if (draws <= 8) note("view-draw", "n=%d", draws);
  if (!painted) g_idle_add(look_at_window, widget);
  return FALSE;
}

static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer unused) {
  (void)widget;
  (void)event;
  (void)unused;
  note("window", "mapped");
  return FALSE;
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer unused) {
  (void)view;
  (void)unused;
  static const char* const names[] = {"started", "redirected", "committed", "finished"};
  note("load", "%s", event <= WEBKIT_LOAD_FINISHED ? names[event] : "?");
  if (event == WEBKIT_LOAD_COMMITTED) note_processes("self", 0, FALSE);
}

static void on_page_report(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer unused) {
  (void)manager;
  (void)unused;
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  if (trace_fd >= 0) {
    char head[96];
    const int length = snprintf(head, sizeof head, "%.3f %d page ", now_ms(), (int)getpid());
    if (write(trace_fd, head, (size_t)length) < 0 || write(trace_fd, text, strlen(text)) < 0 ||
        write(trace_fd, "\n", 1) < 0) {
      /* nothing to do: the trace is incomplete */
    }
  }
  g_free(text);
  note_processes("self", 0, FALSE);
  note("trace", "complete");
}

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  static void (*real)(WebKitWebView*, const gchar*);
  if (!real) real = next_symbol("webkit_web_view_load_uri");
  static gboolean first = TRUE;
  if (first) {
    first = FALSE;
    note("load-uri", "%s", uri);
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    WebKitUserScript* script = webkit_user_script_new(page_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    g_signal_connect(manager, "script-message-received::startupTrace", G_CALLBACK(on_page_report), NULL);
    webkit_user_content_manager_register_script_message_handler(manager, "startupTrace");
    g_signal_add_emission_hook(g_signal_lookup("script-message-with-reply-received", WEBKIT_TYPE_USER_CONTENT_MANAGER),
                               0, on_call_emitted, NULL, NULL);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
    g_signal_connect_after(view, "draw", G_CALLBACK(on_draw), NULL);
  }
  real(view, uri);
}

void gtk_widget_show_all(GtkWidget* widget) {
  static void (*real)(GtkWidget*);
  if (!real) real = next_symbol("gtk_widget_show_all");
  const gboolean window = GTK_IS_WINDOW(widget);
  if (window) {
    g_signal_connect(widget, "map-event", G_CALLBACK(on_map), NULL);
    note("show-all", "begin");
  }
  real(widget);
  if (window) note("show-all", "end");
}
