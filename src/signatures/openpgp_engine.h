#pragma once
// gpg's part of the OpenPGP checks, behind GPGME (openpgp_gpgme.cpp); the Windows build has no
// GPGME and answers that it cannot check (openpgp_unavailable.cpp). The packets handed over have
// been looked at before (openpgp.cpp): signature packets only, public keys only.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "signatures/data_reading.h"
#include "signatures/openpgp.h"

namespace tarnwick::signatures::engine {

// The report of each signature in `signature_packets` over `data`, with the keys of
// `key_packets` alone, or with the user's keyring when there are none.
std::variant<std::vector<SignatureReport>, Problem> verify(std::string_view signature_packets, const SignedData& data,
                                                           const std::string* key_packets, const OpenPgpSetup& setup);

// The keys in `key_packets`, each told whether the user's keyring holds it already.
std::variant<std::vector<KeyDescription>, Problem> list_keys(std::string_view key_packets, const OpenPgpSetup& setup);

// Imports the keys into the user's keyring.
std::variant<ImportSummary, Problem> import_keys(std::string_view key_packets, const OpenPgpSetup& setup);

}  // namespace tarnwick::signatures::engine
