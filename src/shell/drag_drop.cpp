/*
 * Turns GTK 3's drag signals on a window into enter, over, leave and drop events for the emit
 * callback. A first motion or a drop asks for the dragged URI list, and on_data, called later with
 * the answer, uses wants_enter_ and dropping_ to tell which event it completes. A leave waits in
 * an idle source, so that a following motion or drop can cancel it.
 */
#include "shell/drag_drop.h"

#include "shell/gobject_ptr.h"
#include "wire/path_text.h"

namespace tarnwick::shell {
namespace {

// Gives an empty array when the selection holds no URIs: GTK then returns null, which the loop and
// g_strfreev both accept.
Json paths_of(GtkSelectionData* selection) {
  Json paths = Json::array();
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));  // null for non-file URIs
    if (path) paths.push_back(wire::path_to_text(path.get()));
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

DropTarget::DropTarget(GtkWidget* window, GtkWidget* view, EmitEvent emit) : window_(window), emit_(std::move(emit)) {
  gtk_drag_dest_unset(view);
  static const GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
  // No default behaviour: enter needs the paths before any drop, so the data is asked for here.
  gtk_drag_dest_set(window_, static_cast<GtkDestDefaults>(0), &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(window_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(window_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(window_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(window_, "drag-data-received", G_CALLBACK(on_data), this);
}

// The idle source and the signal handlers hold this object as a bare pointer, so both must go
// first; window_ must still be a live widget here.
DropTarget::~DropTarget() {
  cancel_deferred_leave();
  g_signal_handlers_disconnect_by_data(window_, this);
}

Json DropTarget::position(gint x, gint y) const {
  // The page's record carries physical pixels.
  const gint scale = gtk_widget_get_scale_factor(window_);
  // At scale 2, a pointer at (100, 40) is reported as (200, 80).
  return Json{{"x", x * scale}, {"y", y * scale}};
}

void DropTarget::cancel_deferred_leave() {
  if (deferred_leave_ != 0) g_source_remove(deferred_leave_);
  deferred_leave_ = 0;
}

gboolean DropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self_pointer) {
  auto* self = static_cast<DropTarget*>(self_pointer);
  self->cancel_deferred_leave();  // a leave followed by motion was no leave at all
  // Only the first motion after entering asks for the data. Until on_data has sent enter, further
  // motions emit nothing, so no over comes before its enter.
  if (!self->inside_) {
    self->inside_ = true;
    self->wants_enter_ = true;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  } else if (!self->wants_enter_) {
    self->emit_("over", Json{{"type", "over"}, {"position", self->position(x, y)}});
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void DropTarget::on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self_pointer) {
  auto* self = static_cast<DropTarget*>(self_pointer);
  // GTK 3 emits drag-leave just before drag-drop: wait one idle turn to see whether a drop follows.
  if (self->inside_ && self->deferred_leave_ == 0) self->deferred_leave_ = g_idle_add(emit_deferred_leave, self);
}

gboolean DropTarget::emit_deferred_leave(gpointer self_pointer) {
  auto* self = static_cast<DropTarget*>(self_pointer);
  // This source ends on return, so its id is cleared: a stale one would keep on_leave from
  // scheduling again.
  self->deferred_leave_ = 0;
  if (self->inside_ && !self->dropping_) {
    self->inside_ = false;
    self->wants_enter_ = false;
    self->emit_("leave", Json{{"type", "leave"}});
  }
  return G_SOURCE_REMOVE;
}

gboolean DropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                             gpointer self_pointer) {
  auto* self = static_cast<DropTarget*>(self_pointer);
  self->cancel_deferred_leave();
  self->dropping_ = true;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void DropTarget::on_data(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
                         guint time, gpointer self_pointer) {
  auto* self = static_cast<DropTarget*>(self_pointer);
  Json paths = paths_of(selection);
  if (self->dropping_) {
    self->dropping_ = false;
    self->inside_ = false;
    self->wants_enter_ = false;
    // Emptiness is read before paths is moved into the event. A drop without local files is
    // finished as failed, yet drop is still emitted, with an empty list.
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    self->emit_("drop", Json{{"type", "drop"}, {"paths", std::move(paths)}, {"position", self->position(x, y)}});
  } else if (self->wants_enter_) {
    self->wants_enter_ = false;
    self->emit_("enter", Json{{"type", "enter"}, {"paths", std::move(paths)}, {"position", self->position(x, y)}});
  }
}

}  // namespace tarnwick::shell
