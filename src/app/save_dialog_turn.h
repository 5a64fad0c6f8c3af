#pragma once
// One save dialog at a time, for exports and checksum lists alike. The dialog is modal, so only a
// script asks for a second one while it is open, and that request is told no at once: queued, it
// would show a dialog nobody asked for after the first, and hold a thread while it waited.

#include <atomic>

namespace tarnwick::app {

class SaveDialogTurn {
 public:
  // What a command told no answers: an export, and the creation of a list whose files are hashed.
  static constexpr const char* export_busy_text = "Another export is waiting for its save dialog";
  static constexpr const char* list_busy_text = "Another save dialog is open";

  // False when another command holds the turn.
  bool take() { return !taken_.exchange(true); }
  void give_back() { taken_ = false; }

  // Gives the turn back when the dialog has answered, or failed to.
  class Held {
   public:
    explicit Held(SaveDialogTurn& turn) : turn_(turn) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { turn_.give_back(); }

   private:
    SaveDialogTurn& turn_;
  };

 private:
  std::atomic<bool> taken_{false};
};

}  // namespace tarnwick::app
