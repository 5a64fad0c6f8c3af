#pragma once
// The signing tools the signature tests check against, run as a user runs them: gpg in GnuPG
// homes of the test's own, minisign and signify-openbsd with keys made for the test. Linux only.
//
// Every home is a short folder of its own (gpg-agent's socket lives in it and a socket's path
// must stay within 108 bytes), so runs side by side never meet; each ends its gpg-agent when it
// goes (gpgconf --kill all) and is removed.

#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace tarnwick::testing {

struct Ran {
  int status = -1;
  std::string output;  // standard output and standard error
};

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command line, its standard input empty.
inline Ran run(const std::string& command) {
  Ran result;
  FILE* pipe = ::popen((command + " </dev/null 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A short private folder under /tmp, removed with everything in it.
class ShortDir {
 public:
  ShortDir() {
    std::string pattern = "/tmp/tws-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ShortDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ShortDir(const ShortDir&) = delete;
  ShortDir& operator=(const ShortDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct GpgKey {
  std::string primary;  // fingerprints, upper case
  std::string subkey;   // the signing subkey's; empty without one
};

class GpgHome {
 public:
  GpgHome() = default;
  ~GpgHome() { run("gpgconf --homedir " + quoted(dir_.path()) + " --kill all"); }
  GpgHome(const GpgHome&) = delete;
  GpgHome& operator=(const GpgHome&) = delete;

  const std::string& path() const { return dir_.path(); }

  // gpg in this home, in batch mode; `options` are put as they are on the command line.
  Ran gpg(const std::string& options) const {
    return run("gpg --homedir " + quoted(path()) + " --batch --yes --no-tty --pinentry-mode loopback --passphrase '' " +
               options);
  }

  // An Ed25519 key without a passphrase (with an Ed25519 signing subkey when asked), expiring
  // as gpg's Expire-Date says ("0": never), made at `faked_time` (gpg's --faked-system-time,
  // "20200101T000000") when given.
  GpgKey generate(const std::string& name, bool with_subkey = false, const std::string& expire = "0",
                  const std::string& faked_time = "") const {
    const std::string email = name + "@example.invalid";
    std::string parameters = "%no-protection\nKey-Type: eddsa\nKey-Curve: ed25519\nKey-Usage: sign\n";
    if (with_subkey) parameters += "Subkey-Type: eddsa\nSubkey-Curve: ed25519\nSubkey-Usage: sign\n";
    parameters += "Name-Real: " + name + "\nName-Email: " + email + "\nExpire-Date: " + expire + "\n%commit\n";
    const std::string file = path() + "/params-" + name;
    write_file(file, parameters);
    const std::string time = faked_time.empty() ? "" : " --faked-system-time " + faked_time + "!";
    const Ran made = gpg(time + " --gen-key " + quoted(file));
    if (made.status != 0) throw std::runtime_error("gpg --gen-key failed: " + made.output);
    const Ran listed = gpg("--with-colons --fingerprint --fingerprint " + quoted(email));
    GpgKey key;
    bool in_subkey = false;
    std::size_t start = 0;
    while (start < listed.output.size()) {
      const std::size_t end = listed.output.find('\n', start);
      const std::string line = listed.output.substr(start, end - start);
      start = end == std::string::npos ? listed.output.size() : end + 1;
      if (line.starts_with("pub:")) in_subkey = false;
      if (line.starts_with("sub:")) in_subkey = true;
      if (line.starts_with("fpr:")) {
        const std::string fingerprint = line.substr(line.find_first_not_of(':', 3), 40);
        (in_subkey ? key.subkey : key.primary) = fingerprint;
      }
    }
    if (key.primary.size() != 40) throw std::runtime_error("no fingerprint for " + name + ": " + listed.output);
    return key;
  }

  std::string export_key(const std::string& fingerprint, bool armour) const {
    const std::string file = path() + "/export-" + std::to_string(files_++);
    const Ran exported = gpg(std::string(armour ? "--armor " : "") + "--output " + quoted(file) + " --export " +
                             quoted(fingerprint));
    const std::string bytes = read_file(file);
    if (exported.status != 0 || bytes.empty()) throw std::runtime_error("export failed: " + exported.output);
    return bytes;
  }

  // Imports key bytes (a file written for it).
  void import_key(const std::string& bytes) const {
    const std::string file = path() + "/import-" + std::to_string(files_++);
    write_file(file, bytes);
    const Ran imported = gpg("--import " + quoted(file));
    if (imported.status != 0) throw std::runtime_error("import failed: " + imported.output);
  }

  // The revocation certificate gpg wrote when it made the key, ready to import.
  std::string revocation(const std::string& fingerprint) const {
    std::string text = read_file(path() + "/openpgp-revocs.d/" + fingerprint + ".rev");
    // gpg writes it with a ':' before the armour so that it is not imported by accident.
    const std::size_t mark = text.find(":-----BEGIN PGP PUBLIC KEY BLOCK-----");
    if (mark == std::string::npos) throw std::runtime_error("no revocation certificate for " + fingerprint);
    text.erase(mark, 1);
    return text;
  }

 private:
  ShortDir dir_;
  mutable int files_ = 0;
};

}  // namespace tarnwick::testing
