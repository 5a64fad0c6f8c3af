// Process entry: hands over to the run routine, which never returns.
#include "app/run.h"
#include "shell/desktop_shell.h"

int main(int argc, char** argv) {
  tarnwick::shell::GtkDesktopShell shell(argc, argv);
  tarnwick::app::run(shell);
}
