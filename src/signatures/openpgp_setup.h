#pragma once
// Where gpg is and whose keyring it uses; tests point these elsewhere.

#include <string>

#include "platform/os.h"

namespace tarnwick::signatures {

struct OpenPgpSetup {
  platform::Os& os = platform::system_os();
  std::string engine;          // gpg's path; empty: the one GPGME finds
  std::string home;            // the user's GnuPG home; empty: $GNUPGHOME, else ~/.gnupg
  std::string temporary_root;  // where the checks' own homes are made; empty: $TMPDIR when short enough, else /tmp
};

}  // namespace tarnwick::signatures
