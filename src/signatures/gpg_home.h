#pragma once
// The GnuPG homes gpg runs in (Linux).

#include <memory>
#include <string>
#include <variant>

#include "signatures/openpgp.h"
#include "signatures/problem.h"

namespace tarnwick::signatures {

// The user's GnuPG home: the setup's, else $GNUPGHOME, else ~/.gnupg, as gpg itself finds it.
std::variant<std::string, Problem> user_gnupg_home(const OpenPgpSetup& setup);

// A GnuPG home made for one operation: a private folder (mkdtemp, mode 0700) under a short root,
// holding a gpg.conf with "no-autostart" (gpg-agent is not needed for public keys, and no agent
// is left behind) and, when asked, copies of the user's keyring and trust database. Removed with
// everything in it when it goes.
class TemporaryGpgHome {
 public:
  static std::variant<std::unique_ptr<TemporaryGpgHome>, Problem> make(const OpenPgpSetup& setup,
                                                                        bool with_user_keyring);
  ~TemporaryGpgHome();
  TemporaryGpgHome(const TemporaryGpgHome&) = delete;
  TemporaryGpgHome& operator=(const TemporaryGpgHome&) = delete;

  const std::string& path() const { return path_; }

 private:
  explicit TemporaryGpgHome(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace tarnwick::signatures
