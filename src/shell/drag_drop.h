#pragma once
// Files dragged onto the window, reported to the page as enter, over, drop (with the paths)
// and leave. The window is the drop target, not the web view, so WebKit does not navigate to a
// dropped file.
//
// Thread-safety: main thread only.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "wire/json.h"

namespace tarnwick::shell {

using EmitEvent = std::function<void(const std::string& type, Json payload)>;

class DropTarget {
 public:
  DropTarget(GtkWidget* window, GtkWidget* view, EmitEvent emit);
  ~DropTarget();
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info, guint time,
                      gpointer self);
  static gboolean emit_deferred_leave(gpointer self);

  Json position(gint x, gint y) const;
  void cancel_deferred_leave();

  GtkWidget* window_;
  EmitEvent emit_;
  bool inside_ = false;         // between enter and leave/drop
  bool wants_enter_ = false;    // the enter event waits for the dragged paths
  bool dropping_ = false;       // the data being fetched answers a drop
  guint deferred_leave_ = 0;    // idle source of a pending leave
};

}  // namespace tarnwick::shell
