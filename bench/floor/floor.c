// The least a GTK 3 + WebKit2GTK 4.1 program does to show a page: a secure
// scheme of its own serving an HTML document and a module script from memory,
// and one call from the page answered the way the program answers a short
// answer (a JSON text posted in, the answer's JSON text as the message's
// reply). Logs "window main loaded"
// and "window main ready" (after that call) under G_MESSAGES_DEBUG=floor.
//   floor [page]   e.g. "index.html?rounds=1000&batch=50" for the round-trip
//                  figure; "&settled=2000" times a second series too (see
//                  bench/startup.mjs)
//   floor --root DIR [page]   serves the files of DIR instead (a built page
//                  that makes the same call when it is ready)
#define G_LOG_DOMAIN "floor"
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

// The script is a module, which is what lets kMain use await at its top level. Its absolute src
// reaches serve as the path "/main.js".
static const char kIndex[] = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title></title>"
  "<script type=\"module\" src=\"/main.js\"></script></head><body></body></html>";
// Each invoke awaits a text holding [ok, value] and throws value when ok is false. The listen call
// comes first, so it is in no timing. With rounds=1000 and batch=50 the series collects 20 batch
// means, sorts them and takes times[10], the upper of the middle two; rounds that batch does not
// divide evenly cost one more full batch. Without rounds above 0 nothing is measured or reported,
// and without settled in the query later stays null.
static const char kMain[] =
  "let next = 1;\n"
  "const invoke = async (cmd, args = {}) => {\n"
  "  const [ok, value] = JSON.parse(await webkit.messageHandlers.floor.postMessage(JSON.stringify({ id: next++, cmd, args })));\n"
  "  if (!ok) throw value; return value; };\n"
  "await invoke('listen', { event: 'close-requested' });\n"
  "const query = new URLSearchParams(location.search);\n"
  "const number = (name, fallback) => Number(query.get(name) ?? fallback);\n"
  // The median of batches' means per call: the page's clock is coarse.
  "const series = async (warmup, rounds, batch) => { const times = [];\n"
  "  for (let i = 0; i < warmup; i++) await invoke('get_startup_args');\n"
  "  for (let b = 0; b < rounds / batch; b++) { const t = performance.now();\n"
  "    for (let i = 0; i < batch; i++) await invoke('get_startup_args');\n"
  "    times.push((performance.now() - t) / batch); }\n"
  "  times.sort((a, b) => a - b); return times[times.length >> 1]; };\n"
  "if (number('rounds', 0) > 0) {\n"
  "  const median = await series(0, number('rounds', 0), number('batch', 50));\n"
  "  const settled = query.get('settled');\n"
  "  if (settled !== null) await new Promise((resolve) => setTimeout(resolve, Number(settled)));\n"
  "  const later = settled === null ? null\n"
  "    : await series(number('warmup', 0), number('settledRounds', 0), number('settledBatch', 250));\n"
  "  await invoke('report', { median, later }); }\n";
// Set once in main before the page loads, and borrowed from argv. It must end in NULL, since
// on_message passes it on without a length.
static char** arguments;
static const char* root;

// Matches the end of the path, case included; other endings get the generic type. The ".js" entry
// is needed because browsers refuse a module script that is not sent with a JavaScript type.
static const char* content_type(const char* path) {
  static const char* const kTypes[][2] = {{".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
    {".woff2", "font/woff2"}, {".woff", "font/woff"}, {".ttf", "font/ttf"}, {".svg", "image/svg+xml"}};
  for (size_t i = 0; i < G_N_ELEMENTS(kTypes); i++)
    if (g_str_has_suffix(path, kTypes[i][0])) return kTypes[i][1];
  return "application/octet-stream";
}

static void serve_file(WebKitURISchemeRequest* request, const char* path) {
  // The path begins with a slash, but g_build_filename joins the parts with a single separator:
  // "dist" and "/main.js" give "dist/main.js".
  char* file = g_build_filename(root, path, NULL);
  char* body = NULL;
  gsize length = 0;
  GError* error = NULL;
  if (!g_file_get_contents(file, &body, &length, &error)) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    // The stream takes over body and calls g_free on it when done, so body must not be freed here
    // as well.
    GInputStream* stream = g_memory_input_stream_new_from_data(body, (gssize)length, g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)length);
    webkit_uri_scheme_response_set_content_type(response, content_type(path));
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  }
  g_free(file);
}

static void serve(WebKitURISchemeRequest* request, gpointer unused) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (root) return serve_file(request, path);
  // Any path but "/main.js" gets the HTML document. The path carries no query:
  // "index.html?rounds=1000" arrives as "/index.html", and the page reads the rest from
  // location.search.
  const gboolean script = g_strcmp0(path, "/main.js") == 0;
  const char* body = script ? kMain : kIndex;
  // No free function is given, because the bytes are static and outlive the stream.
  GInputStream* stream = g_memory_input_stream_new_from_data(body, (gssize)strlen(body), NULL);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)strlen(body));
  webkit_uri_scheme_response_set_content_type(response, script ? "text/javascript" : "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Parses the posted text, chooses the answer by cmd and replies with a string that the page parses
// again, for example [true,["floor"]] for get_startup_args when the program was started without
// arguments. Other commands are answered with null.
static gboolean on_message(WebKitUserContentManager* content, JSCValue* posted, WebKitScriptMessageReply* reply,
                           gpointer unused) {
  // Borrowed from posted, so it is not released below, unlike the strings and values made from it.
  JSCContext* context = jsc_value_get_context(posted);
  char* text = jsc_value_to_string(posted);
  JSCValue* call = jsc_value_new_from_json(context, text);
  JSCValue* cmd = jsc_value_object_get_property(call, "cmd");
  char* name = jsc_value_to_string(cmd);
  JSCValue* answer = g_str_equal(name, "get_startup_args")
    ? jsc_value_new_array_from_strv(context, (const char* const*)arguments)
    : jsc_value_new_null(context);
  char* json = jsc_value_to_json(answer, 0);
  char* record = g_strdup_printf("[true,%s]", json);
  JSCValue* value = jsc_value_new_string(context, record);
  webkit_script_message_reply_return_value(reply, value);
  if (g_str_equal(name, "listen")) g_debug("window main ready");
  if (g_str_equal(name, "report")) {
    JSCValue* args = jsc_value_object_get_property(call, "args");
    JSCValue* median = jsc_value_object_get_property(args, "median");
    JSCValue* later = jsc_value_object_get_property(args, "later");
    g_print("round trip median %.4f ms\n", jsc_value_to_double(median));
    // The page sends null for later when it ran no second series, hence the test of the type.
    if (jsc_value_is_number(later)) g_print("settled round trip median %.4f ms\n", jsc_value_to_double(later));
    g_object_unref(later); g_object_unref(median); g_object_unref(args);
  }
  g_object_unref(value); g_free(record); g_free(json); g_free(name); g_free(text);
  g_object_unref(answer); g_object_unref(cmd); g_object_unref(call);
  return TRUE;
}

static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer unused) {
  if (event == WEBKIT_LOAD_FINISHED) g_debug("window main loaded %s", webkit_web_view_get_uri(view));
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 2 && g_str_equal(argv[1], "--root")) {
    root = argv[2];
    // Puts the program name in DIR's place and skips the two entries before it, so the rest reads
    // as if --root had not been given: "floor --root dist index.html" becomes "floor index.html",
    // and argc goes from 4 to 2. The closing NULL stays where it was.
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  arguments = argv;
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "floor", serve, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "floor");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  // Connected before the handler is registered, so that no message can arrive unheard. The detail
  // after "::" must equal the registered name, which is also the one the page uses under
  // webkit.messageHandlers.
  g_signal_connect(content, "script-message-with-reply-received::floor", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "floor", NULL);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  // After the shift above, argv[1] is the page with or without --root; its query goes into the
  // address unchanged.
  char* url = g_strconcat("floor://localhost/", argc > 1 ? argv[1] : "index.html", NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  g_free(url);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
